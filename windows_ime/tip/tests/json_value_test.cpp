// SPDX-License-Identifier: Apache-2.0
#include "json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::tip::json {
namespace {

using namespace std::string_literals;

ValuePtr parse_text(std::string_view text) { return parse(text.data(), text.size()); }

std::string nested_arrays(int depth, std::string_view inner = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(inner) +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Objects each holding the next under "k", the innermost empty.
std::string nested_objects(int depth) {
  std::string text;
  for (int i = 1; i < depth; ++i) text += R"({"k":)";
  return text + "{}" + std::string(static_cast<std::size_t>(depth - 1), '}');
}

TEST(JsonParse, AcceptsExactlyTheDocumentsOfItsRules) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {"[1,2]", true},
      {"[1,2,]", false},  // a comma before the bracket
      {"[1,]", false},
      {"[,1]", false},
      {R"({"a":1,"b":2})", true},
      {R"({"a":1,})", false},  // a comma before the brace
      {R"({,"a":1})", false},
      {"[]", true},
      {"{}", true},
      {" [ ] ", true},
      {" { } ", true},
      {"\t\r\n [1 ,\n2\t]", true},
      // Only space, tab, line feed and carriage return are blanks.
      {"\f1", false},
      {"\v1", false},
      {"[1,\f2]", false},
      {"\xC2\xA0" "1", false},
      {"", false},
      {" \t\r\n", false},
      // Whatever follows the first complete value is left unread.
      {R"({"a":1} trailing bytes)", true},
      {R"({"a":1}{)", true},
      {"{\"a\":1}\r\n\0\xFF"s, true},
      {"1 2", true},
      {"[1]]", true},
      // true, false and null match as prefixes; what follows belongs to the enclosing value.
      {"trueX", true},
      {"nullnull", true},
      {"[true]", true},
      {"[truex]", false},
      {R"({"a":false1})", false},
      {"tru", false},
      {"nul", false},
      {"True", false},
      // Structure.
      {"[1 2]", false},
      {"[1", false},
      {"[1,", false},
      {"[", false},
      {"{", false},
      {R"({"a")", false},
      {R"({"a":)", false},
      {R"({"a":1)", false},
      {R"({"a" 1})", false},
      {R"({"a":})", false},
      {R"({a:1})", false},
      {R"({1:1})", false},
      {R"({"a":1 "b":2})", false},
      {R"("abc)", false},
      {"]", false},
      {"x", false},
      // Number tokens.
      {"-", false},
      {"+", false},
      {"[-]", false},
      {"+5", true},
      {"--5", true},
      {".", true},
      {"e", true},
      {"1.2.3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(parse_text(c.text) != nullptr, c.accepted);
  }
}

TEST(JsonParse, NestsThirtyTwoLevelsDeepCountingEveryValue) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {nested_arrays(1), true},
      {nested_arrays(32), true},
      {nested_arrays(33), false},
      {nested_objects(32), true},
      {nested_objects(33), false},
      // A number inside is a level of its own.
      {nested_arrays(31, "1"), true},
      {nested_arrays(32, "1"), false},
      {nested_arrays(32, R"("s")"), false},
      // Depth is what is open, not how many containers came before.
      {"[" + nested_arrays(31) + "," + nested_arrays(31) + "]", true},
      {"[" + nested_arrays(31) + "," + nested_arrays(32) + "]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_text(c.text) != nullptr, c.accepted);
  }
}

TEST(JsonParse, AnErrorAnywhereGivesNoTreeAtAll) {
  const std::string cases[] = {
      R"({"a":{"b":[1,2,{"c":}]}})",
      R"({"ok":true,"list":[1,2,3,"x\q"]})",
      R"({"ok":true,"bad":tru})",
      R"([{"a":1},{"b":2},{"c":3},])",
      R"({"a":"fine","b":"\ud800\u12"})",
      "{\"a\":[1,2,3],\"b\":{\"c\":" + nested_arrays(31) + "}}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_text(text), nullptr);
  }
}

TEST(JsonParse, BuildsTheTreeInDocumentOrder) {
  const ValuePtr root = parse_text(R"( {"list": [3, "x", null, true, [], {}], "inner": {"k": false}} )");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind, ValueKind::Object);
  const ValuePtr list = root->Member("list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->kind, ValueKind::Array);
  ASSERT_EQ(list->items.size(), 6U);
  const ValueKind kinds[] = {ValueKind::Number, ValueKind::String, ValueKind::Null,
                             ValueKind::Bool,   ValueKind::Array,  ValueKind::Object};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(list->items[i]->kind, kinds[i]) << i;
  EXPECT_EQ(list->items[0]->number_value, 3);
  EXPECT_EQ(list->items[1]->string_value, "x");
  EXPECT_TRUE(list->items[3]->bool_value);
  ASSERT_NE(root->Member("inner"), nullptr);
  EXPECT_FALSE(root->Member("inner")->GetBool("k", true));
}

TEST(JsonParse, ARepeatedKeyKeepsItsLastValueOnce) {
  const ValuePtr root = parse_text(R"({"a":1,"b":true,"a":"two"})");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->members.size(), 2U);
  std::string text;
  EXPECT_TRUE(root->GetString("a", text));
  EXPECT_EQ(text, "two");
}

TEST(JsonParse, OrdersMembersByUnsignedBytesShorterPrefixFirst) {
  const ValuePtr root = parse_text("{\"b\":1,\"\xC3\xA9\":2,\"ab\":3,\"a\":4,\"Z\":5,\"\":6,\"\x7F\":7}");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> keys;
  for (const auto& [key, value] : root->members) keys.push_back(key);
  const std::vector<std::string> expected = {"", "Z", "a", "ab", "b", "\x7F", "\xC3\xA9"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(root->GetNumber("\xC3\xA9", 0), 2);
}

TEST(JsonParse, ReadsNumberTokensAsTheirLongestNumericPrefix) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Far beyond the doubles only by where the point sits among many digits.
  const std::string tiny_after_zeros = "0." + std::string(400, '0') + "1e10";
  const std::string tiny_with_long_fraction = "1." + std::string(400, '0') + "e-330";
  const struct {
    std::string token;
    double value;
    std::string text;  // the number text kept
  } cases[] = {
      {"1.5e3", 1500, "1.5e3"},
      {"+5", 5, "+5"},
      {"-12.25", -12.25, "-12.25"},
      {"007", 7, "007"},
      {"1E2", 100, "1E2"},
      {"2e-1", 0.2, "2e-1"},
      {".5", 0.5, ".5"},
      {"5.", 5, "5."},
      {"1.5e", 1.5, "1.5e"},
      {"1e+", 1, "1e+"},
      {"1-2", 1, "1-2"},
      {"1.2.3", 1.2, "1.2.3"},
      {"--5", 0, "--5"},
      {"+-5", 0, "+-5"},
      {"-+5", 0, "-+5"},
      {".", 0, "."},
      {"e5", 0, "e5"},
      {"-.", 0, "-."},
      {"18446744073709551616", 18446744073709551616.0, "18446744073709551616"},
      {"1e400", kInf, "1e400"},
      {"-1e400", -kInf, "-1e400"},
      {"123456789e301", kInf, "123456789e301"},
      {"0.00012e313", kInf, "0.00012e313"},
      {"-00012000e-330", -0.0, "-00012000e-330"},
      {"0.000001e-320", 0, "0.000001e-320"},
      {"1e-400", 0, "1e-400"},
      {"4.9e-324", 4.9e-324, "4.9e-324"},
      {tiny_after_zeros, 0, tiny_after_zeros},
      {tiny_with_long_fraction, 0, tiny_with_long_fraction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    const ValuePtr root = parse_text("{\"n\":" + c.token + "}");
    ASSERT_NE(root, nullptr);
    const ValuePtr number = root->Member("n");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind, ValueKind::Number);
    EXPECT_EQ(number->number_value, c.value);
    EXPECT_EQ(number->number_text, c.text);
  }
  const ValuePtr negative_zero = parse_text("-0");
  ASSERT_NE(negative_zero, nullptr);
  EXPECT_TRUE(std::signbit(negative_zero->number_value));
  const ValuePtr underflow = parse_text("-1e-400");
  ASSERT_NE(underflow, nullptr);
  EXPECT_TRUE(std::signbit(underflow->number_value));
  // The token ends where the set of number bytes does.
  const ValuePtr hex = parse_text("0x10");
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(hex->number_text, "0");
}

TEST(JsonParse, UnescapesStringsAndCopiesRawBytesUnchanged) {
  const struct {
    std::string_view literal;  // between the quotes
    std::string bytes;
  } cases[] = {
      {R"(\u00e9)", "\xC3\xA9"},
      {R"(\u00E9)", "\xC3\xA9"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
      {R"(\udbff\udfff)", "\xF4\x8F\xBF\xBF"},
      {R"(\ud800)", "\xED\xA0\x80"},
      {R"(\udc00)", "\xED\xB0\x80"},
      {R"(\ud800x)", "\xED\xA0\x80x"},
      {R"(\ud800\u0041)", "\xED\xA0\x80" "A"},
      {R"(\ud800\ud800\udc00)", "\xED\xA0\x80\xF0\x90\x80\x80"},
      {R"(\ud800\n)", "\xED\xA0\x80\n"},
      {R"(\ude00\ud83d)", "\xED\xB8\x80\xED\xA0\xBD"},
      {R"(\u0000)", "\0"s},
      {R"(a\u0000b)", "a\0b"s},
      {R"(\u007f)", "\x7F"},
      {R"(\u0080)", "\xC2\x80"},
      {R"(\u07ff)", "\xDF\xBF"},
      {R"(\u0800)", "\xE0\xA0\x80"},
      {R"(\uffff)", "\xEF\xBF\xBF"},
      {R"(\"\/\\\b\f\n\r\t)", "\"/\\\b\f\n\r\t"},
      {"a\tb", "a\tb"},
      {"line\nbreak\x01", "line\nbreak\x01"},
      {"\xFF\xC3", "\xFF\xC3"},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.literal));
    const ValuePtr value = parse_text("\"" + std::string(c.literal) + "\"");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, ValueKind::String);
    EXPECT_EQ(value->string_value, c.bytes);
  }
}

TEST(JsonParse, RefusesBrokenEscapesAndUnclosedStrings) {
  const std::string_view cases[] = {
      R"("\x")",     R"("\'")",      R"("\U0041")",     R"("\u12")",  R"("\u12G4")",
      R"("\u 123")", R"("\ud800\u12")", R"("\ud800\uzzzz")", R"("abc)", R"("abc\")",
      R"("\)",       R"("\u00e)",
  };
  for (const std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(parse_text(text), nullptr);
  }
}

class JsonGetters : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = parse_text(R"({"flag":true,"off":false,"n":42,"s":"text","big":18446744073709551615,)"
                       R"("over":18446744073709551616,"neg":-1,"plus":+5,"frac":1.5e3,"exp":1e3,"zeros":0007,)"
                       R"("list":[1],"obj":{"x":1},"nul":null})");
    ASSERT_NE(root_, nullptr);
  }
  ValuePtr root_;
};

TEST_F(JsonGetters, GetU64ReadsOnlyPlainDigitsThatFit) {
  const struct {
    const char* name;
    bool read;
    std::uint64_t value;
  } cases[] = {
      {"big", true, 18446744073709551615ULL}, {"zeros", true, 7},   {"n", true, 42},
      {"over", false, 0},                     {"neg", false, 0},    {"plus", false, 0},
      {"frac", false, 0},                     {"exp", false, 0},    {"s", false, 0},
      {"flag", false, 0},
      {"list", false, 0},                     {"missing", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t out = 99;
    EXPECT_EQ(root_->GetU64(c.name, out), c.read);
    EXPECT_EQ(out, c.read ? c.value : 99U);
  }
}

TEST_F(JsonGetters, AMemberOfAnotherKindGivesTheDefaultOrLeavesTheOutputAlone) {
  const struct {
    const char* name;
    bool is_string;
    bool is_bool;
    bool is_number;
  } cases[] = {
      {"flag", false, true, false}, {"n", false, false, true},   {"s", true, false, false},
      {"nul", false, false, false}, {"list", false, false, false}, {"obj", false, false, false},
      {"missing", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "untouched";
    EXPECT_EQ(root_->GetString(c.name, out), c.is_string);
    EXPECT_EQ(out, c.is_string ? "text" : "untouched");
    // Both defaults, so a Bool read is told from a constant.
    EXPECT_EQ(root_->GetBool(c.name, false), c.is_bool);
    EXPECT_EQ(root_->GetBool(c.name, true), true);
    EXPECT_EQ(root_->GetNumber(c.name, -7.5), c.is_number ? 42 : -7.5);
  }
  EXPECT_FALSE(root_->GetBool("off", true));
}

TEST_F(JsonGetters, OnlyAnObjectHasMembers) {
  EXPECT_EQ(root_->Member("missing"), nullptr);
  ASSERT_NE(root_->Member("obj"), nullptr);
  EXPECT_EQ(root_->Member("obj")->GetNumber("x", 0), 1);
  // A name is looked up whole, not as a prefix or inside a nested object.
  EXPECT_EQ(root_->Member("fla"), nullptr);
  EXPECT_EQ(root_->Member("x"), nullptr);
  for (const char* name : {"list", "s", "n", "nul"}) {
    SCOPED_TRACE(name);
    const ValuePtr member = root_->Member(name);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->Member("x"), nullptr);
    EXPECT_EQ(member->Member("0"), nullptr);
    EXPECT_EQ(member->GetNumber("x", 3), 3);
  }
}

struct SaturateCase {
  double value;
  std::int32_t i32;
  std::uint32_t u32;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();

constexpr SaturateCase kSaturateCases[] = {
    {1e300, kI32Max, 0xFFFFFFFFU},
    {-1e300, kI32Min, 0},
    {kInfinity, kI32Max, 0xFFFFFFFFU},
    {-kInfinity, kI32Min, 0},
    {kNaN, 0, 0},
    {3.9, 3, 3},
    {-3.9, -3, 0},
    {-0.5, 0, 0},
    {0, 0, 0},
    {2147483647.0, kI32Max, 2147483647U},
    {2147483647.9, kI32Max, 2147483647U},
    {2147483648.0, kI32Max, 2147483648U},
    {-2147483648.0, kI32Min, 0},
    {-2147483648.9, kI32Min, 0},
    {-2147483647.5, -2147483647, 0},
    {4294967295.0, kI32Max, 0xFFFFFFFFU},
    {4294967295.5, kI32Max, 0xFFFFFFFFU},
    {4294967296.0, kI32Max, 0xFFFFFFFFU},
    {4294967294.9, kI32Max, 4294967294U},
};

// The compiler evaluates the table too: there an out-of-range conversion does not compile, where
// at run time x86 happens to turn it into INT32_MIN or 0 and so would hide a missing bound.
constexpr bool saturates_every_case() {
  for (const SaturateCase& c : kSaturateCases) {
    if (saturate_to_i32(c.value) != c.i32 || saturate_to_u32(c.value) != c.u32) return false;
  }
  return true;
}
static_assert(saturates_every_case());

TEST(JsonSaturate, NumbersKeptIn32BitsTakeTheNearestBoundAndNaNReadsZero) {
  for (const SaturateCase& c : kSaturateCases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    EXPECT_EQ(saturate_to_i32(c.value), c.i32);
    EXPECT_EQ(saturate_to_u32(c.value), c.u32);
  }
}

}  // namespace
}  // namespace tavn::tip::json
