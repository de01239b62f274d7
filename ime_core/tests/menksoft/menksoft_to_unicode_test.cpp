// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "code_points.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

using testdata::code_point_list;
using testdata::utf8_of;

void expect_converts(const std::vector<testdata::ConversionCase>& cases) {
  // The conversion runs on UTF-8, while the tables and the failure messages use code points.
  testdata::expect_conversions([](const std::string& text) { return menksoft_to_unicode_text(text); }, cases);
}

TEST(MenksoftToUnicode, IsolatedFormsAndWordBreaks) {
  expect_converts({
      {U"\uE264", U"\u1820"},
      {U"\uE265", U"\u1820\u180B"},
      {U"\uE26C", U"\u180A\u1820\u180A"},
      // An isolated form followed by another isolated form is two words.
      {U"\uE264\uE265", U"\u1820 \u1820\u180B"},
  });
}

TEST(MenksoftToUnicode, SeparatorAndSpaceGlyphsOpenRuns) {
  // E263 depends on what stands before it: directly after a glyph it gives U+180E, and at the
  // start of the text or after a space U+202F. E262 gives a plain space.
  expect_converts({
      {U"A\uE264 \uE263", U"A\u1820 \u202F"},
      {U"\uE264\uE263\uE264", U"\u1820\u180E\u1820"},
      {U"\uE266\uE26A", U"\u1820\u180E\u1820"},
      {U"\uE264\uE262\uE264", U"\u1820 \u1820"},
      {U"\uE263", U"\u202F"},
  });
}

TEST(MenksoftToUnicode, WholeRunMapsWinOverTheCodeByCodePass) {
  // In the first and fifth rows E263 opens the text and yet gives U+180E, not the U+202F it gives
  // alone, because the run is matched as a whole.
  expect_converts({
      {U"\uE263\uE310\uE268", U"\u180E\u1833\u1820"},
      {U"\uE292\uE28D", U"\u1824\u1824"},
      {U"\uE2B3\uE268", U"\u1828\u1820"},
      {U"\uE2C2\uE2AC\uE2A3", U"\u182A\u1826\u1826"},
      {U"\uE263\uE2B3\uE2AB\uE2ED\uE2AC\uE311", U"\u180E\u1828\u1826\u182D\u1826\u1833"},
      // Only the whole run matches: the same codes inside a longer run go code by code.
      {U"\uE310\uE268\uE264", U"\u1833\u180B\u1820 \u1820"},
  });
}

TEST(MenksoftToUnicode, ContextRules) {
  // Many rows come in pairs that differ in one neighbour. E2DA gives U+182D U+180C after E26C but
  // U+182C after E276. E2E7 has its selector when only one glyph comes before it and loses it
  // after two, and E2E8 does the reverse.
  expect_converts({
      {U"\uE26C\uE27E\uE27F", U"\u180A\u1820\u1822\u180A"},
      {U"\uE2B1\uE27E\uE27F", U"\u1828\u1822\u1822\u180A"},
      // i between an a glyph and m takes F3.
      {U"\uE26C\uE27E\uE2F4\uE26C", U"\u180A\u1820\u1822\u180D\u182E\u1820\u180A"},
      {U"\uE26C\uE321\uE27F", U"\u180A\u1820\u1822\u180A"},
      {U"\uE2B1\uE321\uE27F", U"\u1828\u1836\u180B\u1822\u180A"},
      {U"\uE26C\uE2DA\uE2B1", U"\u180A\u1820\u182D\u180C\u1828"},
      {U"\uE276\uE2DA\uE2B1", U"\u180A\u1821\u182C\u1828"},
      {U"\uE2B1\uE2E7", U"\u1828\u182D\u180B"},
      {U"\uE26C\uE2B1\uE2E7", U"\u180A\u1820\u1828\u182D"},
      {U"\uE2B1\uE2E8", U"\u1828\u182D"},
      {U"\uE26C\uE2B1\uE2E8", U"\u180A\u1820\u1828\u182D\u180C"},
      {U"\uE2B1\uE285", U"\u1828\u1823\u180C"},
      {U"\uE2B1\uE2B1\uE285", U"\u1828\u1828\u1823"},
      {U"\uE2B1\uE2A3", U"\u1828\u1826\u180D"},
      // oe keeps its selector only when it is not what opens the output after a consonant.
      {U"\uE2B1\uE29C\uE2B5", U"\u1828\u1825\u1828"},
      {U"\uE2B1\uE2B9\uE29C\uE2B5", U"\u1828\u1828\u1825\u180B\u1828"},
      {U"\uE26C\uE2B9\uE2B1", U"\u180A\u1820\u1828\u180B\u1828"},
      {U"\uE26C\uE2B8\uE26C\uE2B1", U"\u180A\u1820\u1828\u180C\u1820\u1828"},
      {U"\uE26C\uE2DC\uE2B5", U"\u180A\u1820\u182D\u1828"},
      {U"\uE26C\uE2DC\uE26C\uE2B5", U"\u180A\u1820\u182C\u1820\u1828"},
      {U"\uE26C\uE2EB\uE26C\uE2B5", U"\u180A\u1820\u182D\u180C\u1820\u1828"},
      {U"\uE276\uE2EB\uE276\uE2B5", U"\u180A\u1821\u182D\u1821\u1828"},
      {U"\uE26C\uE310\uE2B1", U"\u180A\u1820\u1833\u180B\u1828"},
      {U"\uE26C\uE314\uE26C\uE2B5", U"\u180A\u1820\u1833\u180B\u1820\u1828"},
  });
}

TEST(MenksoftToUnicode, SignsAndOtherText) {
  expect_converts({
      {U"\uE234\uE23E\uE23F\uE243\uE244\uE24D\uE261", U"\u1800\u180A\u1800\u180B\u00B7\u1810\u1819\uFE31"},
      {U"\u4E2D\uE264x", U"\u4E2D\u1820x"},
      {U"", U""},
  });
  // Text without glyph codes comes back byte for byte, ill-formed bytes included.
  std::string plain = "abc \xE4\xB8\xAD \xEE\x80\x80 \xFF";
  // The middle character is U+E000, a private-use code below the glyph range, so it must not be
  // touched.
  EXPECT_EQ(menksoft_to_unicode_text(plain), plain);
  // The stray 0xFF and the cut-off 0xC3 survive even though the glyph between them is converted.
  EXPECT_EQ(menksoft_to_unicode_text("\xFF" + utf8_of({0xE264}) + "\xC3"), "\xFF" + utf8_of({0x1820}) + "\xC3");
}

TEST(MenksoftToUnicode, EveryGlyphCodeConvertsInEveryPosition) {
  // Each code is tried alone, after E26C, before it and between two of them, since neighbours
  // change which rule applies.
  for (char32_t code = 0xE234; code <= 0xE34F; ++code) {
    unsigned shown = static_cast<unsigned>(code);
    for (std::u32string run : {std::u32string{code}, std::u32string{0xE26C, code}, std::u32string{code, 0xE26C},
                               std::u32string{0xE26C, code, 0xE26C}}) {
      for (char32_t c : menksoft_to_unicode(run)) {
        // No glyph code may be left in the output, whatever the position.
        EXPECT_FALSE(c >= 0xE234 && c <= 0xE34F) << std::hex << shown;
      }
    }
    // Codes below E264 are not held to this, so an empty result for one of them does not fail the
    // test.
    if (code >= 0xE264) {
      EXPECT_FALSE(menksoft_to_unicode(std::u32string{code}).empty()) << std::hex << shown;
    }
  }
  EXPECT_TRUE(menksoft_to_unicode(U"").empty());
}

TEST(MongolianSeparators, NormalizeRewritesOnlySuffixSeparators) {
  struct Row {
    std::u32string input;
    std::u32string expected;
  };
  // U+180E stays before a lone U+1820 or U+1821 that ends the word and becomes U+202F before other
  // Mongolian text. The same U+1820 followed by U+1828 is therefore rewritten, and a space ends
  // the word just as the end of the text does.
  for (const Row& r : std::vector<Row>{
           {U"\u180E\u1820", U"\u180E\u1820"},
           {U"\u180E\u1821", U"\u180E\u1821"},
           {U"\u180E\u1822", U"\u202F\u1822"},
           {U"\u180E\u1820\u1828", U"\u202F\u1820\u1828"},
           {U"\u1828\u1820\u180E", U"\u1828\u1820\u180E"},
           {U"\u180E\u1822 x", U"\u202F\u1822 x"},
           {U"\u180E\u1820 x", U"\u180E\u1820 x"},
           {U"\u180Ex", U"\u180Ex"},
       }) {
    EXPECT_EQ(code_point_list(normalize_mongolian_separators(utf8_of(r.input))), code_point_list(utf8_of(r.expected)));
  }
}

TEST(ArabicMarks, StripDropsOnlyTheCombiningMarks) {
  // Each mark stands beside a neighbour that must stay: U+064B and U+065F go while U+064A and
  // U+0660 remain, and U+0670 goes while U+0671 remains.
  std::string text = utf8_of({0x064A, 0x064B, 0x0660, 0x065F, 0x0671, 0x0670, 'a'});
  EXPECT_EQ(code_point_list(strip_arabic_marks(text)), code_point_list(utf8_of({0x064A, 0x0660, 0x0671, 'a'})));
  // The last byte is a lead byte with nothing after it, and it comes back unchanged.
  EXPECT_EQ(strip_arabic_marks("plain \xD9"), "plain \xD9");
}

}  // namespace
}  // namespace tavn
