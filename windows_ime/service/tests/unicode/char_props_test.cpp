// SPDX-License-Identifier: Apache-2.0
#include "unicode/char_props.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

// Checks the character classes and string helpers at their edges: characters that look alike but
// differ in class, and bytes that are not valid UTF-8.
TEST(CharProps, UnicodePropertiesOfTypedCharacters) {
  for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u2007', U'\u202F', U'\u3000', U'\u2028'}) EXPECT_TRUE(is_white_space(c));
  for (char32_t c : {U'a', U'\u180E', U'\u200B', U'\uFEFF'}) EXPECT_FALSE(is_white_space(c));
  // The three no-break spaces count as white space above but not here, which is what separates the
  // two predicates.
  for (char32_t c : {U'\u00A0', U'\u2007', U'\u202F', U'a'}) EXPECT_FALSE(is_breaking_white_space(c));
  for (char32_t c : {U' ', U'\u3000', U'\n'}) EXPECT_TRUE(is_breaking_white_space(c));
  for (char32_t c : {U'a', U'中', U'ᠠ', U'а', U'ª', U'\u0F7A'}) EXPECT_TRUE(is_alphabetic(c));
  for (char32_t c : {U'1', U'©', U'，', U'\u180B'}) EXPECT_FALSE(is_alphabetic(c));
  // Numeric is wider than decimal digits: fractions, superscripts and Roman numeral characters
  // belong to it.
  for (char32_t c : {U'1', U'٣', U'½', U'²', U'Ⅻ', U'༣'}) EXPECT_TRUE(is_numeric(c));
  for (char32_t c : {U'a', U'№', U'.'}) EXPECT_FALSE(is_numeric(c));
}

TEST(CharProps, FullUpperCaseMappingAndTrimming) {
  EXPECT_EQ(to_upper_full("abc"), "ABC");
  // The mapping may lengthen the text: one letter becomes two.
  EXPECT_EQ(to_upper_full("ß"), "SS");
  EXPECT_EQ(to_upper_full("ǆ"), "Ǆ");
  EXPECT_EQ(to_upper_full("i"), "I");  // no locale rules: not the Turkish dotted capital
  EXPECT_EQ(to_upper_full("ᠠ"), "ᠠ");
  EXPECT_EQ(to_upper_full(""), "");
  // One invalid byte leaves the whole string as it was; even the valid "a" stays lower case.
  EXPECT_EQ(to_upper_full("a\xFF"), "a\xFF");

  EXPECT_EQ(trim_white_space("\u3000 a b\u202F\n"), "a b");
  // Trimming from the end removes the line feed, then stops at the no-break space U+202F.
  EXPECT_EQ(trim_breaking_white_space("\u3000 a b\u202F\n"), "a b\u202F");
  EXPECT_EQ(trim_white_space("\xFF "), "\xFF");
  EXPECT_EQ(trim_white_space(" \xE4\xB8"), "\xE4\xB8");  // a cut-short character is no white space
  EXPECT_EQ(trim_white_space("   "), "");
}

}  // namespace
}  // namespace tavn
