// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <vector>

#include "code_points.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

using testdata::code_point_list;
using testdata::utf8_of;

// Checks the conversion of Mongolian Unicode text to Menksoft glyph codes, first one way and then
// there and back. The UnicodeToMenksoft tests pass tables of input and expected glyphs through
// expect_converts(), which hands unicode_to_menksoft_text() to a shared checker. The
// MenksoftRoundTrip tests chain it with menksoft_to_unicode_text() and compare what returns with
// what went in. The converters work on UTF-8, so words written as code points go through utf8_of()
// before a direct call.
void expect_converts(const std::vector<testdata::ConversionCase>& cases) {
  testdata::expect_conversions([](const std::string& text) { return unicode_to_menksoft_text(text); }, cases);
}

TEST(UnicodeToMenksoft, SignsAndTextOutsideWords) {
  expect_converts({
      {U"A!?", U"A!?"},
      {U"\u00B7", U"\uE243"},
      {U"\u1804", U"\uE238"},
      {U"\uFE13", U"\uE238"},
      {U"\u1800", U"\uE234"},
      {U"\u180A", U"\uE23E"},
      {U"\u1810\u1819\uFF01\uFF1F\uFE31\uFE32", U"\uE244\uE24D\uE250\uE251\uE261\uE260"},
      {U"\u200D\u1820", U"\u200D\uE264"},
      {U"", U""},
  });
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the space cuts short. Both
  // bytes must come out unchanged, and so must the well-formed three-byte character after them.
  std::string ill_formed = "x\xFF\xC3 \xE4\xB8\xAD";
  EXPECT_EQ(unicode_to_menksoft_text(ill_formed), ill_formed);
}

TEST(UnicodeToMenksoft, SeparatorsAndSelectorsOnTheirOwn) {
  // A lone U+180E leaves no glyph, and one that ends a word adds nothing to it. In the last case
  // U+1843 keeps the whole run unconverted, the U+1820 before it included.
  expect_converts({
      {U"\u202F", U"\uE263"},
      {U"\u202F\u180B", U"\uE263"},
      {U"\u180E", U""},
      {U"\u180E\u180E", U""},
      {U"\u1828\u1820\u180E", U"\uE2B3\uE268"},
      {U"\u180B\u180C", U"\u180B\u180C"},
      {U"\u1820\u1843", U"\u1820\u1843"},
  });
}

TEST(UnicodeToMenksoft, WholeWordMapsAndSuffixes) {
  // After a word, a suffix U+1820 gives E26A behind either separator, with no E263 between. With
  // no word before it, the same suffix gives E263 E26A, and a full word after U+180E also keeps
  // the E263.
  expect_converts({
      {U"\u1828\u1820", U"\uE2B3\uE268"},
      {U"\u1824\u1824", U"\uE292\uE28D"},
      {U"\u182A\u1826\u1826", U"\uE2C2\uE2AC\uE2A3"},
      {U"\u1828\u1820\u180E\u1820", U"\uE2B3\uE268\uE26A"},
      {U"\u1828\u1820\u202F\u1820", U"\uE2B3\uE268\uE26A"},
      {U"\u1828\u1820\u180E\u1828\u1820", U"\uE2B3\uE268\uE263\uE2B3\uE268"},
      {U"\u1833\u1820\u1834\u1820\u202F\u1820\u1834\u1820\u182D\u1820\u1828",
       U"\uE30E\uE26C\uE317\uE268\uE263\uE267\uE317\uE26C\uE2EA\uE26C\uE2B5"},
      {U"\u180E\u1820", U"\uE263\uE26A"},
  });
}

TEST(UnicodeToMenksoft, LettersByPosition) {
  // The same letter changes with its place: U+1820 gives E266 at the start, E26C in the middle and
  // E268 at the end. U+180A counts as a neighbour, so U+1820 before it takes the starting form and
  // U+1820 after it the ending form.
  expect_converts({
      {U"\u1828\u1820\u1828", U"\uE2B1\uE26C\uE2B5"},
      {U"\u182E\u1828\u1820", U"\uE2F1\uE2B9\uE268"},
      {U"\u1820\u1828\u1820", U"\uE266\uE2B9\uE268"},
      {U"\u1820\u180A", U"\uE266"},
      {U"\u180A\u1820", U"\uE268"},
      {U"\u1820\u180B", U"\uE265"},
      {U"\u1820\u180B\u180C", U"\uE265"},
      // Default cells, selectors and the rules that replace them.
      {U"\u1820\u1822\u1828", U"\uE266\uE281\uE2B5"},
      {U"\u182A\u1820\u1828", U"\uE2C1\uE26D\uE2B5"},
      {U"\u1828\u1825\u1828", U"\uE2B3\uE29C\uE2B5"},
      {U"\u1828\u1828\u1825\u1828", U"\uE2B1\uE2B9\uE29E\uE2B5"},
      {U"\u182E\u1820\u182D", U"\uE2F1\uE26C\uE2E7"},
      {U"\u182E\u1821\u182D", U"\uE2F1\uE276\uE2E8"},
      {U"\u182A\u1820\u1840\u1820", U"\uE2C1\uE26D\uE34C\uE268"},
  });
}

TEST(UnicodeToMenksoft, ConsonantTablesAndTheirRules) {
  // One initial letter can need several glyphs: U+182A gives E2C2 before U+1823, E2C1 before
  // U+1833 and E2C7 before U+1834.
  expect_converts({
      // Initial consonants of longer words look at the letter after them.
      {U"\u182A\u1823\u1828", U"\uE2C2\uE28A\uE2B5"},
      {U"\u182A\u1833\u1820\u1828", U"\uE2C1\uE313\uE26C\uE2B5"},
      {U"\u182A\u1834\u1820", U"\uE2C7\uE317\uE268"},
      {U"\u182D\u1825\u1828", U"\uE2E6\uE29D\uE2B5"},
      {U"\u182C\u1821\u1828", U"\uE2D0\uE277\uE2B5"},
      {U"\u1828\u180B\u1820\u1828", U"\uE2B2\uE26C\uE2B5"},
      {U"\u1826\u180B\u1828\u1820", U"\uE2AC\uE2B9\uE268"},
      // Medial consonants look at the letter after them and whether it ends the word.
      {U"\u1820\u182D\u1820", U"\uE266\uE2EC\uE268"},
      {U"\u1821\u182D\u1821", U"\uE271\uE2EB\uE275"},
      {U"\u1820\u182C\u1832\u1820", U"\uE266\uE2D8\uE30B\uE268"},
      {U"\u1820\u1829\u182D\u1820", U"\uE266\uE2BD\uE2EC\uE268"},
      {U"\u1820\u1837\u1820", U"\uE266\uE326\uE268"},
      {U"\u1820\u1828\u180B\u1822\u1828", U"\uE266\uE2B7\uE27E\uE2B5"},
      {U"\u1820\u182A\u1825\u1828", U"\uE266\uE2C6\uE29F\uE2B5"},
      {U"\u1828\u182D\u1825", U"\uE2B1\uE2ED\uE29A"},
      // The rules that replace table cells.
      {U"\u1820\u182D\u1832\u1820", U"\uE266\uE2EE\uE30B\uE268"},
      {U"\u1821\u182C\u1832\u1821", U"\uE271\uE2DF\uE30B\uE273"},
      {U"\u1820\u182A\u182E\u1820", U"\uE266\uE2C5\uE2F6\uE268"},
      {U"\u1820\u182A\u1840\u1820", U"\uE266\uE2C5\uE34D\uE268"},
      {U"\u1820\u1828\u1822\u182D", U"\uE266\uE2B7\uE27E\uE2E7"},
      {U"\u182A\u1820\u180B\u1828", U"\uE2C1\uE26E\uE2B5"},
  });
}

// Converting to glyph codes and back gives the same Unicode for words that the glyph codes write
// without choice, and the same letters for words whose selectors the glyphs leave implicit.
TEST(MenksoftRoundTrip, UnicodeWordsComeBack) {
  // Separators here are U+180E because U+202F before the suffix U+1820 gives the same glyphs, E2B3
  // E268 E26A, so only one of the two spellings can come back.
  for (std::u32string word : std::vector<std::u32string>{
           U"\u1828\u1820",
           U"\u1828\u1820\u1828",
           U"\u182E\u1828\u1820",
           U"\u1820\u1828\u1820",
           U"\u1824\u1824",
           U"\u182A\u1826\u1826",
           U"\u1828\u1820\u180E\u1820",
           U"\u1828\u1820\u180E\u1828\u1820",
           U"\u1833\u1820\u1834\u1820\u180E\u1820\u1834\u1820\u182D\u1820\u1828",
           U"\u182E\u1823\u1829\u182D\u1823\u182F",
           U"\u182C\u1820\u1831\u1820",
       }) {
    std::string glyphs = unicode_to_menksoft_text(utf8_of(word));
    EXPECT_EQ(code_point_list(menksoft_to_unicode_text(glyphs)), code_point_list(utf8_of(word)))
        << "glyphs " << code_point_list(glyphs);
  }
}

TEST(MenksoftRoundTrip, WholeRunMapEntriesAreInverse) {
  // Each glyph run of the maps converts to Unicode that converts back to the same glyphs.
  for (std::u32string run : std::vector<std::u32string>{
           U"\uE2B3\uE268", U"\uE2C1\uE26B", U"\uE33A\uE2A5", U"\uE310\uE2AF", U"\uE2D4\uE298",
           U"\uE292\uE28D", U"\uE2AC\uE2A3", U"\uE2C2\uE2AC\uE2A3", U"\uE263\uE26A", U"\uE263\uE274",
           U"\uE263\uE31E\uE2AB\uE2F5\uE301\uE276\uE2B5", U"\uE263\uE2AC\uE2A3"}) {
    // The comparison is made on glyphs, so any Unicode spelling that leads back to the same run
    // passes.
    std::string unicode = menksoft_to_unicode_text(utf8_of(run));
    EXPECT_EQ(code_point_list(unicode_to_menksoft_text(unicode)), code_point_list(utf8_of(run)))
        << "unicode " << code_point_list(unicode);
  }
}

// Every three-letter word comes back with its letters. The one exception is stated by the tables
// themselves: a medial U+182C before a consonant takes a glyph that reads back as U+182D.
TEST(MenksoftRoundTrip, EveryThreeLetterWordKeepsItsLetters) {
  std::u32string alphabet;
  // U+1820 to U+1842 are 35 letters, which makes 42,875 words of three.
  for (char32_t c = 0x1820; c <= 0x1842; ++c) alphabet.push_back(c);
  int checked = 0;
  for (char32_t a : alphabet) {
    for (char32_t b : alphabet) {
      for (char32_t c : alphabet) {
        // Leaves out 27 last letters for each of 35 first letters, 945 words in all.
        if (b == 0x182C && c >= 0x1828) continue;
        std::u32string word{a, b, c};
        // The way back may add selectors or separators, so only code points in the alphabet's
        // range are kept for the comparison.
        std::u32string back = decode_code_points(menksoft_to_unicode_text(unicode_to_menksoft_text(utf8_of(word))));
        std::u32string letters;
        for (char32_t x : back) {
          if (x >= 0x1820 && x <= 0x1842) letters.push_back(x);
        }
        // A fatal check stops at the first wrong word instead of printing thousands of failures.
        ASSERT_EQ(code_point_list(utf8_of(letters)), code_point_list(utf8_of(word)));
        ++checked;
      }
    }
  }
  // The loops check 41,930 words; the lower bound catches a skip condition that grows too wide.
  EXPECT_GT(checked, 35000);
}

}  // namespace
}  // namespace tavn
