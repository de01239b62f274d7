// SPDX-License-Identifier: Apache-2.0
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "json_value.h"

namespace tavn::tip::json {
namespace {

using namespace std::string_literals;

TEST(JsonWriter, EscapesQuoteBackslashAndControlBytesOnly) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"\x01", R"(\u0001)"},
      {"\x1F", R"(\u001f)"},
      {"\x0B", R"(\u000b)"},
      {"\0"s, R"(\u0000)"},
      {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
      {"say \"hi\" \\ there", R"(say \"hi\" \\ there)"},
      {"a/b", "a/b"},
      {"\x7F", "\x7F"},
      {"\xC3\xA9\xE4\xBD\xA0", "\xC3\xA9\xE4\xBD\xA0"},
      {"\xFF\x80", "\xFF\x80"},
      {" ~", " ~"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(escapeString(c.text), c.escaped);
  }
}

TEST(JsonWriter, WritesMembersInOrderWithoutBlanks) {
  ObjectWriter writer;
  writer.Begin();
  writer.AddString("s", "a\"b\n");
  writer.AddInt("min", std::numeric_limits<std::int64_t>::min());
  writer.AddInt("neg", -5);
  writer.AddUInt("max", std::numeric_limits<std::uint64_t>::max());
  writer.AddBool("t", true);
  writer.AddBool("f", false);
  writer.End();
  EXPECT_EQ(writer.text(),
            R"({"s":"a\"b\n","min":-9223372036854775808,"neg":-5,"max":18446744073709551615,"t":true,"f":false})");
}

TEST(JsonWriter, AnEmptyObjectAndAWriterBegunAgain) {
  ObjectWriter writer;
  writer.Begin();
  writer.End();
  EXPECT_EQ(writer.text(), "{}");
  writer.Begin();
  writer.AddInt("a", 1);
  writer.End();
  EXPECT_EQ(writer.text(), R"({"a":1})");
  writer.Begin();
  writer.AddInt("b", 2);
  writer.End();
  EXPECT_EQ(writer.text(), R"({"b":2})");
}

TEST(JsonWriter, NestsAnotherWritersObjectUnchanged) {
  ObjectWriter inner;
  inner.Begin();
  inner.AddInt("x", 1);
  inner.AddString("y", "z");
  inner.End();
  ObjectWriter empty;
  empty.Begin();
  empty.End();
  ObjectWriter outer;
  outer.Begin();
  outer.AddObject("first", inner);
  outer.AddObject("none", empty);
  outer.AddBool("after", true);
  outer.End();
  EXPECT_EQ(outer.text(), R"({"first":{"x":1,"y":"z"},"none":{},"after":true})");
}

TEST(JsonWriter, WritesUtf16TextAsUtf8OrAsItsCodeUnits) {
  ObjectWriter writer;
  writer.Begin();
  writer.AddWideString("w", u"\u4F60\"\U0001F600");
  writer.AddWideString("lone", std::u16string(1, char16_t{0xD83D}));
  writer.AddUtf16Array("units", u"a\U0001F600");
  writer.AddUtf16Array("half", std::u16string{u'b', char16_t{0xD83D}});
  writer.AddUtf16Array("empty", u"");
  writer.End();
  EXPECT_EQ(writer.text(), "{\"w\":\"\xE4\xBD\xA0\\\"\xF0\x9F\x98\x80\",\"lone\":\"\xEF\xBF\xBD\","
                           "\"units\":[97,55357,56832],\"half\":[98,55357],\"empty\":[]}");
}

TEST(JsonWriter, WhatItWritesReadsBackWithTheSameValues) {
  const std::string awkward = "tab\t quote\" slash\\ nul\0 ctl\x1F \xFF end"s;
  ObjectWriter inner;
  inner.Begin();
  inner.AddString("deep", awkward);
  inner.End();
  ObjectWriter writer;
  writer.Begin();
  writer.AddString("text", awkward);
  writer.AddUInt("token", std::numeric_limits<std::uint64_t>::max());
  writer.AddInt("min", std::numeric_limits<std::int64_t>::min());
  writer.AddBool("on", true);
  writer.AddObject("inner", inner);
  writer.AddUtf16Array("units", std::u16string{char16_t{0xDFFF}, u'x'});
  writer.End();

  const ValuePtr root = parse(writer.text().data(), writer.text().size());
  ASSERT_NE(root, nullptr);
  std::string text;
  EXPECT_TRUE(root->GetString("text", text));
  EXPECT_EQ(text, awkward);
  std::uint64_t token = 0;
  EXPECT_TRUE(root->GetU64("token", token));
  EXPECT_EQ(token, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(root->GetNumber("min", 0), -9223372036854775808.0);
  EXPECT_TRUE(root->GetBool("on", false));
  ASSERT_NE(root->Member("inner"), nullptr);
  std::string deep;
  EXPECT_TRUE(root->Member("inner")->GetString("deep", deep));
  EXPECT_EQ(deep, awkward);
  const ValuePtr units = root->Member("units");
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->items.size(), 2U);
  EXPECT_EQ(units->items[0]->number_value, 0xDFFF);
  EXPECT_EQ(units->items[1]->number_value, 'x');
}

}  // namespace
}  // namespace tavn::tip::json
