// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_fault_words.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// Checks the wording for values of an unexpected kind and for faults at a place in the text. Tests
// that need a value get it through parsed, which records a failed parse and hands back a default
// value instead of dereferencing an absent one. The others work on the text itself: the position
// suffix, the test for trailing text and the offsets of an object's keys.
JsonValue parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value ? std::move(*value) : JsonValue{};
}

TEST(JsonFaultWords, NumbersAreClassedAsTheirPeersReadThem) {
  struct Case {
    std::string_view text;
    JsonNumberClass number_class;
    std::string_view words;
  };
  // Integers keep their class from -9223372036854775808 up to 18446744073709551615. One step
  // beyond either end they become floating point and show the rounded value, so ...551616 prints
  // as ...552000.0. Minus zero is floating point too, which keeps its sign. Floats are written
  // with a point and without an exponent.
  const Case cases[] = {
      {"0", JsonNumberClass::unsigned_integer, "integer `0`"},
      {"18446744073709551615", JsonNumberClass::unsigned_integer, "integer `18446744073709551615`"},
      {"-1", JsonNumberClass::negative_integer, "integer `-1`"},
      {"-9223372036854775808", JsonNumberClass::negative_integer, "integer `-9223372036854775808`"},
      {"-0", JsonNumberClass::floating_point, "floating point `-0.0`"},
      {"24.0", JsonNumberClass::floating_point, "floating point `24.0`"},
      {"5e0", JsonNumberClass::floating_point, "floating point `5.0`"},
      {"0.1", JsonNumberClass::floating_point, "floating point `0.1`"},
      {"1e-7", JsonNumberClass::floating_point, "floating point `0.0000001`"},
      {"18446744073709551616", JsonNumberClass::floating_point, "floating point `18446744073709552000.0`"},
      {"-9223372036854775809", JsonNumberClass::floating_point, "floating point `-9223372036854776000.0`"},
  };
  for (const Case& c : cases) {
    const JsonValue number = parsed(c.text);
    EXPECT_EQ(json_number_class(number), c.number_class) << c.text;
    EXPECT_EQ(json_found_words(number), c.words) << c.text;
  }
}

TEST(JsonFaultWords, OtherValuesByTheirKind) {
  EXPECT_EQ(json_found_words(parsed("null")), "null");
  EXPECT_EQ(json_found_words(parsed("false")), "boolean `false`");
  EXPECT_EQ(json_found_words(parsed(R"("a\"\n")")), R"(string "a\"\n")");
  EXPECT_EQ(json_found_words(parsed("[1]")), "sequence");
  EXPECT_EQ(json_found_words(parsed("{}")), "map");
  EXPECT_EQ(json_invalid_type(parsed("[]"), "u32"), "invalid type: sequence, expected u32");
}

TEST(JsonFaultWords, PositionsCountTheBytesOfTheirLine) {
  EXPECT_EQ(json_at_byte("abc", 0), " at line 1 column 1");
  // The character before x takes three bytes, so x is at byte column 4. The result begins with a
  // space because it is appended to a message.
  EXPECT_EQ(json_at_byte("\xE4\xBD\xA0x", 3), " at line 1 column 4");
  EXPECT_EQ(json_at_byte("a\nbc", 3), " at line 2 column 2");
}

TEST(JsonFaultWords, OnlyTextAfterACompleteValueIsTrailing) {
  const JsonParseOptions options;
  // In 12x the number is already complete, so the x is trailing. In [1 2] the fault lies inside an
  // array that is still open.
  for (const auto& [text, trailing] : {std::pair<std::string_view, bool>{"{} x", true},
                                       {"12x", true},
                                       {"[1 2]", false},
                                       {"{", false},
                                       {"\"a", false}}) {
    const auto result = parse_json(text, options);
    ASSERT_FALSE(result.has_value()) << text;
    EXPECT_EQ(json_fault_is_trailing(result.error(), text, options), trailing) << text;
  }
}

TEST(JsonFaultWords, KeyEndsAreTheClosingQuotesOfEachKey) {
  const std::string_view text = R"( { "a" : 1 , "b\"c":[{"x":1}],"d":{} })";
  const JsonValue object = parsed(text);
  // The scan starts at the opening brace, so leading space is skipped first. Only the object's own
  // keys count: the x inside the array is left out, which gives three ends.
  const std::vector<std::size_t> ends = json_key_ends(text, json_skip_space(text, 0), object);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(text.substr(ends[0] - 2, 3), "\"a\"");
  // Each end is the offset of the closing quote itself. This key takes six bytes in the source,
  // and its escaped quote must not be taken for the end.
  EXPECT_EQ(text.substr(ends[1] - 5, 6), "\"b\\\"c\"");
  EXPECT_EQ(text.substr(ends[2] - 2, 3), "\"d\"");
}

}  // namespace
}  // namespace tavn
