// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "ime_core/json/json.h"

namespace tavn {
namespace {

using Kind = JsonValue::Kind;

// "(accepted)" or the name of the refusal, so a table states what each text gives.
std::string outcome(const std::string& text, const JsonParseOptions& options = {}) {
  // Default options apply unless a table passes its own, so the same helper serves the plain
  // grammar, the duplicate-key and the depth tests.
  auto value = parse_json(text, options);
  if (value) return "(accepted)";
  switch (value.error().kind) {
    case JsonErrorKind::Syntax: return "syntax";
    case JsonErrorKind::IllFormedUtf8: return "utf8";
    case JsonErrorKind::BadEscape: return "escape";
    case JsonErrorKind::TooDeep: return "deep";
    case JsonErrorKind::DuplicateKey: return "duplicate";
  }
  // Reached only if the error kind is none of those listed. No table expects "?", so such a kind
  // shows up as a failed row.
  return "?";
}

TEST(JsonParser, AcceptsAndRefusesTexts) {
  struct Case {
    // A std::string and not a C string, because one row holds a raw NUL: the explicit length 5
    // keeps quote, a, NUL, b, quote, where a C string would end after the a.
    std::string text;
    const char* result;
  };
  const Case cases[] = {
      {"null", "(accepted)"},
      {" \t\r\n{\"a\" : [1, -2.5e+3, true, false, null, \"x\", {}, []] }\n", "(accepted)"},
      {"0", "(accepted)"},
      {"-0.0E-7", "(accepted)"},
      {"1e999", "(accepted)"},  // kept as text; as_f64 refuses it
      {"\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\\\"\\\\\"", "(accepted)"},
      {"\"\xe4\xb8\xad\xf0\x9f\x98\x80\"", "(accepted)"},
      {"", "syntax"},
      {"   ", "syntax"},
      {"nul", "syntax"},
      {"True", "syntax"},
      {"[1,]", "syntax"},
      {"{\"a\":1,}", "syntax"},
      {"{\"a\" 1}", "syntax"},
      {"{1:1}", "syntax"},
      {"[1 2]", "syntax"},
      {"[1}", "syntax"},
      {"{\"a\":1]", "syntax"},
      {"[", "syntax"},
      {"{\"a\":", "syntax"},
      {"1 2", "syntax"},
      {"{} x", "syntax"},
      {"01", "syntax"},
      {"-", "syntax"},
      {"1.", "syntax"},
      {".5", "syntax"},
      {"+1", "syntax"},
      {"1e", "syntax"},
      {"1e+", "syntax"},
      {"0x10", "syntax"},
      {"\"abc", "syntax"},
      {"\"a\tb\"", "syntax"},
      {"\"a\nb\"", "syntax"},
      {std::string("\"a\0b\"", 5), "syntax"},
      {"\v1", "syntax"},
      {"\"\\x\"", "escape"},
      {"\"\\u12g4\"", "escape"},
      {"\"\\u12\"", "escape"},
      {"\"\\ud800\"", "escape"},
      {"\"\\udc00\"", "escape"},
      {"\"\\ud800\\u0041\"", "escape"},
      {"\"\\ud800x\"", "escape"},
      {"\"\xff\"", "utf8"},
      {"\"\xc0\xaf\"", "utf8"},         // overlong
      {"\"\xed\xa0\x80\"", "utf8"},     // encoded surrogate
      {"\"\xf4\x90\x80\x80\"", "utf8"}, // above U+10FFFF
      {"\"\xe4\xb8\"", "utf8"},         // cut short
      {"\xef\xbb\xbf{}", "syntax"},     // a byte order mark is not whitespace
      {"\xff", "utf8"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.result) << c.text;
}

TEST(JsonParser, BuildsTheTreeAsWritten) {
  auto value = parse_json(R"({"b": [1, "x\u0000y", {"c": null}], "a": true, "b": -1.50})");
  ASSERT_TRUE(value.has_value());
  ASSERT_EQ(value->kind, Kind::Object);
  // Three members, not two: with default options a repeated key stays in the tree, in written
  // order.
  ASSERT_EQ(value->members.size(), 3u);
  EXPECT_EQ(value->members[0].key, "b");
  EXPECT_EQ(value->members[1].key, "a");
  EXPECT_EQ(value->members[2].key, "b");
  // A reference into the tree, so that the address comparison below can tell the first "b" from
  // the second.
  const JsonValue& list = value->members[0].value;
  ASSERT_EQ(list.kind, Kind::Array);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].text, "1");
  // The length is needed because the expected text has a NUL in the middle; without it the
  // comparison would be against "x" alone.
  EXPECT_EQ(list.items[1].text, std::string("x\0y", 3));
  EXPECT_TRUE(list.items[2].find("c")->is_null());
  EXPECT_TRUE(value->find("a")->boolean);
  // The first of repeated keys is found; numbers keep their written form.
  EXPECT_EQ(value->find("b"), &list);
  // The second "b" is out of reach of find and has to be read through members. Its trailing zero
  // survives because text holds the number as written.
  EXPECT_EQ(value->members[2].value.text, "-1.50");
  EXPECT_EQ(value->find("zz"), nullptr);
}

TEST(JsonParser, RefusesRepeatedKeysOnlyWhenAsked) {
  const JsonParseOptions refuse{.refuse_duplicate_keys = true};
  std::string many = "{";
  // Gives k0 to k39, each followed by a comma, so a row has only to append one last member and the
  // closing brace: k40 is new, k7 repeats.
  for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\":1,";
  const struct {
    std::string text;
    const char* when_refused;
  } cases[] = {
      {R"({"a":1,"b":2})", "(accepted)"},
      {R"({"a":1,"a":1})", "duplicate"},
      {R"([{"a":{"b":1,"c":{"b":2}}}])", "(accepted)"},  // same key at different levels
      {R"([{"a":{"b":1,"b":{}}}])", "duplicate"},
      {many + "\"k40\":1}", "(accepted)"},
      {many + "\"k7\":1}", "duplicate"},  // the large-object path
      {R"({"\u0061":1,"a":2})", "duplicate"},  // compared after unescaping
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.text, refuse), c.when_refused) << c.text;
    // The same text under default options must pass, which shows that the refusal comes from the
    // option and not from the syntax.
    EXPECT_EQ(outcome(c.text), "(accepted)") << c.text;
  }
}

TEST(JsonParser, LimitsDepthWhenAsked) {
  // nested(2, "1") is [[1]], and nested(3, "") is [[[]]].
  auto nested = [](int levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
  };
  // The limit counts the containers around a value, not the containers opened. With 2, [[[]]]
  // passes because its innermost array has two around it, while the 1 in [[[1]]] has three and is
  // refused. With 0, a lone [] still passes.
  const JsonParseOptions two{.max_depth = 2};
  EXPECT_EQ(outcome("1", JsonParseOptions{.max_depth = 0}), "(accepted)");
  EXPECT_EQ(outcome("[]", JsonParseOptions{.max_depth = 0}), "(accepted)");
  EXPECT_EQ(outcome("[1]", JsonParseOptions{.max_depth = 0}), "deep");
  EXPECT_EQ(outcome(nested(3, ""), two), "(accepted)");
  EXPECT_EQ(outcome(nested(2, "1"), two), "(accepted)");
  EXPECT_EQ(outcome(nested(3, "1"), two), "deep");
  EXPECT_EQ(outcome(R"({"a":{"b":{}}})", two), "(accepted)");
  EXPECT_EQ(outcome(R"({"a":{"b":{"c":0}}})", two), "deep");
  auto refused = parse_json(nested(4, ""), two);
  ASSERT_FALSE(refused.has_value());
  // The text is [[[[]]]]. Its fourth bracket, at offset 3, is the first value with three
  // containers around it, so the fault is placed there and not at the end of the text.
  EXPECT_EQ(refused.error().offset, 3u);
}

TEST(JsonParser, ReportsWhereTheFaultIs) {
  const struct {
    std::string text;
    // Offsets count bytes from zero. A misspelt literal is reported at its first letter (the t of
    // tru, 5), a bad escape at the character after the backslash (the q, 4), and text that ends
    // too early at its length (2 for "[1").
    std::size_t offset;
  } cases[] = {
      {"[1,,2]", 3}, {"{\"a\":tru}", 5}, {"\"ab\\q\"", 4}, {"\"ab\xff\"", 3}, {"[1] x", 4}, {"[1", 2},
  };
  for (const auto& c : cases) {
    auto value = parse_json(c.text);
    ASSERT_FALSE(value.has_value()) << c.text;
    EXPECT_EQ(value.error().offset, c.offset) << c.text;
  }
}

JsonValue number(const std::string& text) {
  auto value = parse_json(text);
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one. After a failed parse the caller goes on with a default JsonValue.
  EXPECT_TRUE(value.has_value() && value->is_number()) << text;
  return value ? std::move(*value) : JsonValue{};
}

TEST(JsonValue, ReadsU64AndI64Exactly) {
  // The rows sit on both sides of each type's limits. The written form decides too: 1.0 and 1e0
  // are refused although their value is whole, and -0 reads as signed 0 but not as unsigned.
  const struct {
    const char* text;
    std::optional<std::uint64_t> u64;
    std::optional<std::int64_t> i64;
  } cases[] = {
      {"0", 0, 0},
      {"-0", std::nullopt, 0},
      {"18446744073709551615", 18446744073709551615u, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"9223372036854775807", 9223372036854775807u, 9223372036854775807},
      {"9223372036854775808", 9223372036854775808u, std::nullopt},
      {"-9223372036854775808", std::nullopt, INT64_MIN},
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"1e0", std::nullopt, std::nullopt},
      {"-1", std::nullopt, -1},
  };
  for (const auto& c : cases) {
    JsonValue value = number(c.text);
    EXPECT_EQ(value.as_u64(), c.u64) << c.text;
    EXPECT_EQ(value.as_i64(), c.i64) << c.text;
  }
  // A string that looks like a number is not converted by any of the three readers.
  auto text = parse_json("\"1\"");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->as_u64(), std::nullopt);
  EXPECT_EQ(text->as_i64(), std::nullopt);
  EXPECT_EQ(text->as_f64(), std::nullopt);
}

TEST(JsonValue, ReadsF64RoundedWithUnderflowAsZeroOrSubnormal) {
  // 18446744073709551617 is 2^64 + 1 and rounds to 2^64, as doubles there are 4096 apart. 3e-324
  // is more than half the smallest subnormal and rounds up to it, while 1e-400 falls to zero.
  // Overflow gives no value.
  const struct {
    const char* text;
    std::optional<double> f64;
  } cases[] = {
      {"0.1", 0.1},
      {"-2.5e3", -2500.0},
      {"18446744073709551617", 18446744073709551616.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.8e308", std::nullopt},
      {"-1e999", std::nullopt},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"3e-324", 4.9406564584124654e-324},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
  };
  for (const auto& c : cases) {
    std::optional<double> read = number(c.text).as_f64();
    EXPECT_EQ(read, c.f64) << c.text;
    if (read && c.f64) {
      // -0.0 == 0.0 holds, so the comparison above cannot see a lost sign; signbit can.
      EXPECT_EQ(std::signbit(*read), std::signbit(*c.f64)) << c.text;
    }
  }
}

TEST(JsonValue, ReadsBinary64WithOverflowAsInfinity) {
  // Differs from as_f64 in overflow: 1.8e308 gives infinity with the sign of the number here,
  // where as_f64 gives nullopt. A string still gives nullopt.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.1", 0.1},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1.8e308", INFINITY},
      {"-1e999", -INFINITY},
      {"1e-400", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.text).as_binary64(), c.value) << c.text;
  EXPECT_EQ(parse_json("\"1\"")->as_binary64(), std::nullopt);
}

TEST(JsonParser, EveryValueKnowsWhereItEnds) {
  const std::string text = R"( {"a": [1, "xy", {}], "b" : null } )";
  auto value = parse_json(text);
  ASSERT_TRUE(value.has_value());
  // end is one past the value's last byte, counted from the start of the whole text, so the
  // leading space is included and the trailing one is not. For the 1 in the list it is 9.
  EXPECT_EQ(text.substr(0, value->end), R"( {"a": [1, "xy", {}], "b" : null })");
  const JsonValue& a = *value->find("a");
  EXPECT_EQ(text.substr(0, a.end), R"( {"a": [1, "xy", {}])");
  EXPECT_EQ(text.substr(0, a.items[0].end), R"( {"a": [1)");
  EXPECT_EQ(text.substr(0, a.items[1].end), R"( {"a": [1, "xy")");
  EXPECT_EQ(text.substr(0, a.items[2].end), R"( {"a": [1, "xy", {})");
  EXPECT_EQ(text.substr(0, value->find("b")->end), R"( {"a": [1, "xy", {}], "b" : null)");
}

// Runs fn on a thread with a small stack, so that recursion over the nesting depth would crash.
template <class F>
void on_small_stack(F fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 131072 bytes for 50000 levels leaves under 3 bytes a level, far less than any call frame
  // needs.
  pthread_attr_setstacksize(&attr, 128 * 1024);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // fn travels through the void* argument.
  auto run = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &fn), 0);
  // The thread uses fn and the caller's captured variables by address, so it must end before this
  // function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(JsonParser, ParsesAndFreesDeepNestingWithoutRecursion) {
  constexpr int kLevels = 50000;
  std::string text;
  // Even levels open an array and odd ones an object. The closing loop runs backwards so that each
  // bracket meets its own kind; four levels would give [{"k":[{"k":0}]}].
  for (int i = 0; i < kLevels; ++i) text += i % 2 == 0 ? "[" : "{\"k\":";
  text += "0";
  for (int i = kLevels - 1; i >= 0; --i) text += i % 2 == 0 ? "]" : "}";
  // Stays -1 if the parse fails, which the check after the thread reports.
  int depth = -1;
  bool refused_one_more = false;
  on_small_stack([&] {
    // Local to the lambda, so the full tree is also destroyed on the small stack.
    auto value = parse_json(text);
    if (!value) return;
    const JsonValue* at = &*value;
    depth = 0;
    // Each container holds exactly one child, so front() is valid at every step and the walk stops
    // at the 0.
    while (at->is_array() || at->is_object()) {
      at = at->is_array() ? &at->items.front() : &at->members.front().value;
      ++depth;
    }
    // A failure deep inside throws the partly built tree away, which must not recurse either.
    refused_one_more = !parse_json(text.substr(0, text.size() - 1)).has_value();
  });
  EXPECT_EQ(depth, kLevels);
  EXPECT_TRUE(refused_one_more);
}

}  // namespace
}  // namespace tavn
