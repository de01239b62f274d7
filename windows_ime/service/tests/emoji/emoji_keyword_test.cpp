// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_keyword.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

TEST(EmojiKeyword, ReplaceCharsWithSpaceReplacesBothCharactersOnly) {
  struct Case {
    std::string text;
    char32_t first;
    char32_t second;
    std::string expected;
  };
  const Case cases[] = {
      {"a|b\x01" "c", U'|', U'\x01', "a b c"},
      {"||", U'|', U'\x01', "  "},
      {"旗：蘇格蘭", U'：', U'旗', "  蘇格蘭"},
      {"a\xFF|b", U'|', U'\x01', "a\xFF b"},  // a stray byte is copied as it is
      {"abc", U'|', U'\x01', "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replace_chars_with_space(c.text, c.first, c.second), c.expected) << c.text;
  }
}

TEST(EmojiKeyword, NormalizeCollapsesTheListedWhiteSpaceAndLowerCases) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Grinning  Face", "grinning face"},
      {"  \t flag: Scotland \n", "flag: scotland"},
      {"a|b\x01" "c", "a b c"},
      {"a\u0085b\u00A0c\u1680d\u2000e\u200Af\u2028g\u2029h\u202Fi\u205Fj\u3000k\x0B" "l\x0Cm\rn", "a b c d e f g h i j k l m n"},
      // Not in the list: zero-width space, the Mongolian vowel separator and U+2060 stay.
      {"a\u200Bb\u180Ec\u2060d", "a\u200Bb\u180Ec\u2060d"},
      // Unicode's full mapping with its final-sigma context, of the root locale (no Turkish dotless i).
      {"ΟΔΟΣ ΟΔΟΣ", "οδος οδος"},
      {"\u0130STANBUL", "i\u0307stanbul"},
      {"ＡＢＣ Ǆ", "ａｂｃ ǆ"},
      {"嘿嘿", "嘿嘿"},
      {"   \u3000 ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_keyword(c.text), c.expected) << c.text;
  }
}

TEST(EmojiKeyword, IllFormedTextKeepsItsBytesAndStillSplits) {
  EXPECT_EQ(normalize_keyword("AB \xFF  \xC3"), "AB \xFF \xC3");
}

}  // namespace
}  // namespace tavn
