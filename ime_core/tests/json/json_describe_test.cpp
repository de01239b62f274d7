// SPDX-License-Identifier: Apache-2.0
#include "ime_core/json/json_describe.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

// Checks how places, parse faults and values are put into words for messages. A byte offset
// becomes a line and column counted from 1, a parse error becomes its kind plus such a place, and
// a value becomes its kind plus a shortened text. In the row with two Chinese characters, offset 9
// is column 6 in characters but column 10 in bytes.
TEST(JsonDescribe, PositionsCountLinesAndCharactersOrBytes) {
  struct Case {
    std::string_view text;
    std::size_t offset;
    std::size_t line;
    std::size_t column;
    std::size_t byte_column;
  };
  const Case cases[] = {
      {"", 0, 1, 1, 1},
      {"{}", 1, 1, 2, 2},
      {"{\n  x", 4, 2, 3, 3},
      {"{\r\n\"a\"", 3, 2, 1, 1},
      {"\"中文\" x", 9, 1, 6, 10},  // two three-byte characters before
      {"a\n\nb", 3, 3, 1, 1},
      {"ab", 99, 1, 3, 3},  // past the end: the end
  };
  for (const Case& c : cases) {
    const JsonPosition at = json_position(c.text, c.offset);
    EXPECT_EQ(at.line, c.line) << c.text;
    EXPECT_EQ(at.column, c.column) << c.text;
    const JsonPosition in_bytes = json_byte_position(c.text, c.offset);
    EXPECT_EQ(in_bytes.line, c.line) << c.text;
    EXPECT_EQ(in_bytes.column, c.byte_column) << c.text;
  }
}

TEST(JsonDescribe, ParseFaultsNameTheirKindAndPlace) {
  struct Case {
    std::string text;
    JsonParseOptions options;
    std::string description;
  };
  JsonParseOptions no_repeats;
  no_repeats.refuse_duplicate_keys = true;
  JsonParseOptions shallow;
  shallow.max_depth = 1;
  // The place depends on the fault: a bad literal is reported at its first letter, a bad escape at
  // the letter after the backslash, and a repeated key only after its value, here at the closing
  // brace in column 6.
  const Case cases[] = {
      {"{\"a\":tru}", {}, "syntax error at line 1 column 6"},
      {"[1,", {}, "unexpected end of text at line 1 column 4"},
      {"\"\\q\"", {}, "invalid escape at line 1 column 3"},
      {"\"\xff\"", {}, "invalid UTF-8 at line 1 column 2"},
      {"[[[1]]]", shallow, "nesting too deep at line 1 column 3"},
      {"{\"a\":1,\n\"a\":2}", no_repeats, "duplicate key at line 2 column 6"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_json(c.text, c.options);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(describe_json_error(parsed.error(), c.text), c.description) << c.text;
  }
}

TEST(JsonDescribe, ValueSummariesShowKindAndACutEscapedText) {
  struct Case {
    std::string json;
    std::string summary;
  };
  // Numbers keep their source spelling, and a point or exponent makes them a number rather than an
  // integer. Text is cut after 64 characters: the 71-digit integer keeps its 1 and 63 zeros before
  // the dots.
  const Case cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"300", "integer `300`"},
      {"-1", "integer `-1`"},
      {"18.0", "number `18.0`"},
      {"1e1", "number `1e1`"},
      {"1" + std::string(70, '0'), "integer `1" + std::string(63, '0') + "...`"},
      {"\"Paper\"", "string \"Paper\""},
      {"\"a\\\"b\\\\c\\n\\u0000\\u007f\"", "string \"a\\\"b\\\\c\\u000a\\u0000\\u007f\""},
      {"\"中文\"", "string \"中文\""},
      {"\"" + std::string(65, 'x') + "\"", "string \"" + std::string(64, 'x') + "...\""},
      {"[1]", "array"},
      {"{}", "object"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_json(c.json);
    ASSERT_TRUE(parsed.has_value()) << c.json;
    EXPECT_EQ(json_value_summary(*parsed), c.summary) << c.json;
  }
  // Called directly because parse_json refuses invalid UTF-8, so no parsed value could carry this
  // byte. It is shown as a hex escape.
  EXPECT_EQ(json_quoted_for_message(std::string_view("a\xff", 2)), "\"a\\xff\"");
}

}  // namespace
}  // namespace tavn
