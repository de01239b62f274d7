// SPDX-License-Identifier: Apache-2.0
// The readable word list of a dictionary text: how counts are listed, the order of the lines, the
// shown text of a word, and the texts that give no list.
#include "control/lexicon_word_list.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn::settings_control {
namespace {

const std::string kHeader(kWordListHeader);

std::string list_of(std::string_view dictionary) {
  auto list = readable_word_list(dictionary);
  EXPECT_TRUE(list.has_value()) << dictionary;
  return list ? *list : std::string();
}

TEST(ReadableWordListTest, CountsAreRoundedRaisedToOneAndCapped) {
  struct Case {
    const char* value;
    std::string count;
  };
  const Case cases[] = {
      {"3", "3"},
      {"0", "1"},
      {"-4", "1"},
      {"\"x\"", "1"},
      {"null", "1"},
      {"true", "1"},
      {"[5]", "1"},
      {"{\"a\":5}", "1"},
      {"0.4", "1"},
      {"2.5", "3"},
      {"1.5", "2"},
      {"2.4999", "2"},
      {"-2.5", "1"},
      {"7e2", "700"},
      {"1e30", "18446744073709551615"},
      {"1e400", "18446744073709551615"},
      {"18446744073709551615", "18446744073709551615"},
      {"9007199254740993", "9007199254740993"},
      {"18446744073709551616", "18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(list_of(std::string(R"({"uni":{"w":)") + c.value + "}}"), kHeader + "w\t" + c.count + "\n");
  }
}

TEST(ReadableWordListTest, LinesGoByCountThenShownText) {
  struct Case {
    const char* what;
    const char* dictionary;
    std::string lines;
  };
  const Case cases[] = {
      {"7 before the two 3s, those by text", R"({"uni":{"b":3,"a":3,"c":7}})", "c\t7\na\t3\nb\t3\n"},
      {"a prefix first", R"({"uni":{"ab":1,"a":1,"abc":1}})", "a\t1\nab\t1\nabc\t1\n"},
      {"bytes, not characters: é after z", R"({"uni":{"é":1,"z":1,"Z":1}})", "Z\t1\nz\t1\né\t1\n"},
      {"rounded counts compared", R"({"uni":{"a":2.5,"b":3}})", "a\t3\nb\t3\n"},
      {"the shown text decides, not the word", R"({"uni":{"a":1,"b":1},"display":{"a":"z"}})", "b\t1\nz\t1\n"},
      {"one shown text for two words: a line each", R"({"uni":{"q":1,"p":1},"display":{"q":"s","p":"s"}})",
       "s\t1\ns\t1\n"},
      {"only uni: pairs are not listed", R"({"uni":{"a":1},"bi":{"a\u001fb":9}})", "a\t1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(list_of(c.dictionary), kHeader + c.lines);
  }
}

TEST(ReadableWordListTest, AStringInDisplayIsShownAnythingElseFallsBackToTheWord) {
  struct Case {
    const char* display;
    std::string shown;
  };
  const Case cases[] = {
      {R"({"w":"Shown"})", "Shown"},
      {R"({"w":7})", "w"},
      {R"({"w":null})", "w"},
      {R"({"w":["Shown"]})", "w"},
      {R"({"other":"Shown"})", "w"},
      {R"("Shown")", "w"},
      {R"([{"w":"Shown"}])", "w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    EXPECT_EQ(list_of(std::string(R"({"v":2,"uni":{"w":4},"display":)") + c.display + "}"), kHeader + c.shown + "\t4\n");
  }
}

TEST(ReadableWordListTest, AnEmptyDictionaryIsTheHeaderAloneWithLfAndNoByteOrderMark) {
  const std::string list = list_of(R"({"v":1,"lang":"zh","n":0,"uni":{},"bi":{}})");
  EXPECT_EQ(list, "# word\tfreq\n");
  EXPECT_EQ(list_of(R"({"uni":{"a":1,"b":2}})").find('\r'), std::string::npos);
}

TEST(ReadableWordListTest, TextsThatAreNoDictionaryGiveNoList) {
  struct Case {
    const char* text;
    WordListFault::Kind kind;
  };
  const Case cases[] = {
      {"", WordListFault::Kind::unreadable},
      {R"({"uni":{})", WordListFault::Kind::unreadable},
      {R"({"uni":{}} x)", WordListFault::Kind::unreadable},
      {"[1]", WordListFault::Kind::not_a_dictionary},
      {R"("uni")", WordListFault::Kind::not_a_dictionary},
      {R"({"bi":{}})", WordListFault::Kind::not_a_dictionary},
      {R"({"uni":[]})", WordListFault::Kind::not_a_dictionary},
      {R"({"uni":3})", WordListFault::Kind::not_a_dictionary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto list = readable_word_list(c.text);
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error().kind, c.kind);
    // The reader says what is wrong and where; a text that is no dictionary needs no detail.
    EXPECT_EQ(list.error().detail.empty(), c.kind == WordListFault::Kind::not_a_dictionary) << list.error().detail;
  }
  // Trailing white space is no fault.
  EXPECT_EQ(list_of("{\"uni\":{}} \n\t"), kHeader);
}

}  // namespace
}  // namespace tavn::settings_control
