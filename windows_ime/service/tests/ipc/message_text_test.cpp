// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"

namespace tavn {
namespace {

// Pins the exact text that the string and score writers append, then checks scores against the
// standard library in two ways: read back they must give the same bits, and their digits must
// match the shortest ones std::to_chars finds. The small helpers start from an empty string, so a
// result holds nothing but the writer's own output. The random generators have fixed seeds, so a
// failing value comes up again on the next run.
std::string escaped(std::string_view text) {
  std::string out;
  append_message_string(out, text);
  return out;
}

// Gives "null" for NaN and the infinities, which does not read back as a number, so the random
// tests filter those out first.
std::string f64_text(double value) {
  std::string out;
  append_message_f64(out, value);
  return out;
}

TEST(MessageString, EscapesQuoteBackslashAndControlsOnly) {
  // The input is a std::string because one case has a zero byte inside; a plain pointer would end
  // that text after "nul".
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

// With E the decimal exponent of the first digit, E from -5 to 15 is written positionally and the
// rest with an exponent. So 0.00001 stays as it is while 0.000001 becomes 1e-6, and 1e15 is
// spelled out while 1e16 becomes 1e+16. Whole positional values keep a ".0".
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
    // Random bit patterns, unlike random values from a range, reach all magnitudes, both signs and
    // subnormals.
    std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = f64_text(value);
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc()) << text;
    // The whole text must be consumed, or stray characters after a valid number would pass.
    ASSERT_EQ(end, text.data() + text.size()) << text;
    // Compares bits because == would accept 0.0 for -0.0.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
  }
}

// The digits of a score as text and the decimal exponent of the first: "-0.0012" gives 12 and -3.
std::pair<std::string, int> digits_and_exponent(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  int exponent = 0;
  if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
    // std::from_chars takes a minus but no plus, so "e+16" is read from the 1 and "e-6" from its
    // minus.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    text = text.substr(0, e);
  }
  const std::size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  if (point != std::string_view::npos) digits += text.substr(point + 1);
  // Counts the digits before the point: "123.25" gives 3 - 1 = 2.
  exponent += static_cast<int>(point == std::string_view::npos ? text.size() : point) - 1;
  const std::size_t first = digits.find_first_not_of('0');
  // Each leading zero lowers the exponent: "0.0012" has digits 00012, so 0 - 3 = -3. The value
  // must not be zero, since then no first digit is found.
  exponent -= static_cast<int>(first);
  digits.erase(0, first);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

// Compares digits and exponent rather than text, because the layouts differ: 100 is "100.0" here
// and "1e+02" from std::to_chars.
TEST(MessageF64, DigitsAreTheShortestThatTheStandardLibraryFinds) {
  std::vector<double> values = {1e22, 1.2e21, 9007199254740993.0, 2.2250738585072014e-308, 4.9e-324,
                                0.3, 2.0 / 3.0, 1e23, 5e-5, 123e-7, 1e100, 0x1p-1074, 0x1.fffffffffffffp+1023};
  for (int e = -20; e <= 20; ++e) values.push_back(std::pow(10.0, e));
  // At a power of two the gap to the next lower double is usually half the gap above, an uneven
  // interval that shortest-digit algorithms must handle.
  for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value) && value != 0.0) values.push_back(value);
  }
  for (const double value : values) {
    // The longest shortest form, such as -1.7976931348623157e+308, takes 24 characters. No
    // terminator is written, so the view ends at printed.ptr.
    char standard[40];
    const auto printed = std::to_chars(standard, standard + sizeof standard, value, std::chars_format::scientific);
    ASSERT_EQ(digits_and_exponent(f64_text(value)), digits_and_exponent(std::string_view(standard, printed.ptr)))
        << f64_text(value) << " against " << std::string_view(standard, printed.ptr);
  }
}

}  // namespace
}  // namespace tavn
