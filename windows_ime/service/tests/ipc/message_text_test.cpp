#include <gtest/gtest.h>

#include <cmath>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "ipc/message_codecs.h"

namespace tavn {
namespace {

std::string escaped(std::string_view text) {
  std::string out;
  append_message_string(out, text);
  return out;
}

std::string f64_text(double value) {
  std::string out;
  append_message_f64(out, value);
  return out;
}

TEST(MessageString, EscapesQuoteBackslashAndControlsOnly) {
  struct Case {
    std::string text;
    std::string wire;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"a\tb", R"("a\tb")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {"\x01", R"("\u0001")"},
      {"\x1f", R"("\u001f")"},
      {"\x0b", R"("\u000b")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"a/b", R"("a/b")"},                                   // the solidus stays
      {"\x7f", "\"\x7f\""},                                  // so does DEL
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "\"\xE4\xBD\xA0\xE5\xA5\xBD\""},  // non-ASCII as UTF-8
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped(c.text), c.wire) << c.wire;
}

TEST(MessageF64, ShortestDigitsPositionalWithinTheExponentWindow) {
  struct Case {
    double value;
    const char* wire;
  };
  const Case cases[] = {
      {1.0, "1.0"},
      {0.5, "0.5"},
      {-12.25, "-12.25"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {0.0000015, "1.5e-6"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {100.0, "100.0"},
      {123.25, "123.25"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-0.75, "-0.75"},
      {1.5e16, "1.5e+16"},
      {123456789012345.6, "123456789012345.6"},
      {1000000000000000.5, "1000000000000000.5"},  // E = 15, digits after the point
      {9999999999999998.0, "9999999999999998.0"},
      {0.000012345, "0.000012345"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(f64_text(c.value), c.wire) << c.wire;
}

TEST(MessageF64, EveryWrittenScoreReadsBackExactly) {
  std::mt19937_64 random(48);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = f64_text(value);
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

}  // namespace
}  // namespace tavn
