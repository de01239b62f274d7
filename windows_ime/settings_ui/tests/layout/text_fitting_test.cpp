// SPDX-License-Identifier: Apache-2.0
// Text fitting on a store without fonts, where every width is the estimate (0.7 × size per ASCII
// code point, 1.0 × size per other one) so that the figures are exact, and on Debian's fonts.
#include "layout/text_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "text_test_fonts.h"

namespace tavn::settings_layout {
namespace {

using Lines = std::vector<std::string>;

class TextFittingWithoutFonts : public ::testing::Test {
 protected:
  testing_fonts::EmptyFontStore store_;
  FontStore& fonts_ = store_.fonts;
};

TEST_F(TextFittingWithoutFonts, NoFontShapesAnything) {
  for (const char* text : {"abc", "中文", "ᠮᠣᠩᠭᠣᠯ", "سلام", "བོད"}) {
    EXPECT_EQ(text_advance(fonts_, text, 10.0F, 0), 0.0F) << text;
    EXPECT_EQ(text_advance(fonts_, text, 10.0F, 2), 0.0F) << text;
  }
}

TEST_F(TextFittingWithoutFonts, WidthIsTheEstimate) {
  struct Case {
    const char* text;
    float size;
    std::uint8_t weight;
    float width;
  };
  const Case cases[] = {
      {"abc", 10.0F, 0, 21.0F},  {"abc", 10.0F, 2, 21.0F},   {"", 10.0F, 0, 0.0F},
      {"中文", 10.0F, 1, 20.0F}, {"aé", 20.0F, 0, 34.0F},     {"a b", 10.0F, 0, 21.0F},
      {"ᠮᠣ", 12.0F, 0, 24.0F},   {"\xF0\x9F\x98\x80", 10.0F, 0, 10.0F},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(text_width(fonts_, c.text, c.size, c.weight), c.width) << c.text;
}

TEST_F(TextFittingWithoutFonts, EveryWidthIsCounted) {
  const std::uint64_t before = text_width_calls_on_this_thread();
  text_width(fonts_, "abc", 10.0F, 0);
  text_width(fonts_, "", 10.0F, 2);
  EXPECT_EQ(text_width_calls_on_this_thread() - before, 2U);
}

TEST_F(TextFittingWithoutFonts, FittingTextIsKept) {
  for (const char* text : {"abc", "中文abc", "a b c"}) {  // exactly at the limit
    EXPECT_EQ(ellipsize_text(fonts_, text, text_width(fonts_, text, 10.0F, 0), 10.0F, 0), text);
  }
  EXPECT_EQ(ellipsize_text(fonts_, "abc", 100.0F, 10.0F, 1), "abc");
  EXPECT_EQ(ellipsize_text(fonts_, "", 0.0F, 10.0F, 0), "");
}

// The longest prefix that fits with "…", found by bisection: one measurement of the whole text
// and at most ⌈log2(n + 1)⌉ of candidates.
TEST_F(TextFittingWithoutFonts, LongTextEndsInEllipsisWithinTheLimit) {
  struct Case {
    std::string text;
    float limit;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdefghij", 50.0F, "abcde…"},      // 5 × 7 + 10 = 45
      {"abcdefghij", 69.9F, "abcdefgh…"},   // 9 letters would make 73
      {"abcdefghij", 17.5F, "a…"},
      {"一二三四五", 35.0F, "一二…"},        // code points, never bytes
      {"ab一二cd", 40.0F, "ab一…"},         // 7 + 7 + 10 + 10 = 34
      {std::string(100, 'x'), 503.0F, std::string(70, 'x') + "…"},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = text_width_calls_on_this_thread();
    const std::string result = ellipsize_text(fonts_, c.text, c.limit, 10.0F, 0);
    const std::uint64_t calls = text_width_calls_on_this_thread() - before;
    const auto n = static_cast<double>(count_chars(c.text));
    EXPECT_EQ(result, c.expected) << c.text;
    EXPECT_LE(text_width(fonts_, result, 10.0F, 0), c.limit) << c.text;
    EXPECT_LE(calls, static_cast<std::uint64_t>(std::ceil(std::log2(n + 1.0))) + 1U) << c.text;
  }
}

TEST_F(TextFittingWithoutFonts, EllipsisAloneWhenNothingFits) {
  EXPECT_EQ(ellipsize_text(fonts_, "abc", 16.9F, 10.0F, 0), "…");
  EXPECT_EQ(ellipsize_text(fonts_, "abc", 5.0F, 10.0F, 0), "…");  // wider than the limit still
  EXPECT_EQ(ellipsize_text(fonts_, "中文", 0.0F, 10.0F, 2), "…");
}

// Cases every weight wraps alike; size 10, so a letter is 7 and any other code point 10 wide.
TEST_F(TextFittingWithoutFonts, WrapsAtWordsIdeographsAndTshegs) {
  struct Case {
    const char* name;
    std::string text;
    float max_width;
    Lines lines;
  };
  const Case cases[] = {
      {"Chinese between any two ideographs", "一二三四五", 25.0F, {"一二", "三四", "五"}},
      {"full-width forms break too", "ＡＢＣ", 20.0F, {"ＡＢ", "Ｃ"}},
      {"Latin only after spaces", "ab cd ef", 40.0F, {"ab", "cd ef"}},
      {"a Latin word is never split", "abcdefgh", 20.0F, {"abcdefgh"}},
      {"Tibetan after a tsheg", "ཀ་ཁ་ག", 30.0F, {"ཀ་", "ཁ་ག"}},
      {"Tibetan letters alone do not break", "ཀཁགང", 20.0F, {"ཀཁགང"}},
      {"an over-long word stands alone", "a verylongword b", 30.0F, {"a", "verylongword", "b"}},
      {"a tab ends a word", "ab\tcd", 30.0F, {"ab", "cd"}},
      {"a carriage return ends a word", "ab\rcd", 30.0F, {"ab", "cd"}},
      {"the empty middle line is dropped", "a\n\nb", 100.0F, {"a", "b"}},
      {"a closing line feed adds nothing", "a\n", 100.0F, {"a"}},
      {"trailing spaces are cut", "ab   \ncd", 100.0F, {"ab", "cd"}},
      {"trailing Unicode spaces are cut", "ab \u3000\u00A0\ncd", 100.0F, {"ab", "cd"}},
      {"leading spaces stay", "  ab", 100.0F, {"  ab"}},
      {"a zero limit still wraps between words", "a b", 0.0F, {"a", "b"}},
      {"empty text", "", 100.0F, {}},
      {"only line feeds", "\n\n", 100.0F, {}},
  };
  for (const Case& c : cases) {
    for (const std::uint8_t weight : {0, 1, 2}) {
      EXPECT_EQ(wrap_words(fonts_, c.text, c.max_width, 10.0F, weight), c.lines) << c.name << ", weight " << int{weight};
    }
  }
}

// The regular wrap ends words after every Unicode space and keeps a line that overflow emptied;
// medium and bold end words only after space, tab and carriage return and drop empty lines.
TEST_F(TextFittingWithoutFonts, RegularWrapDiffersFromMediumAndBold) {
  struct Case {
    const char* name;
    std::string text;
    float max_width;
    Lines regular;
    Lines heavier;
  };
  const Case cases[] = {
      {"a no-break space ends a regular word", "ab\u00A0cd", 20.0F, {"ab", "cd"}, {"ab\u00A0cd"}},
      {"an em space ends a regular word", "ab\u2003cd", 20.0F, {"ab", "cd"}, {"ab\u2003cd"}},
      // " " then "  " (14) passes 10 twice: the regular wrap keeps both emptied lines.
      {"lines emptied by overflow", "  x", 0.0F, {"", "", "x"}, {"x"}},
      {"a line of spaces at a line feed", "a\n \nb", 100.0F, {"a", "", "b"}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_words(fonts_, c.text, c.max_width, 10.0F, 0), c.regular) << c.name;
    EXPECT_EQ(wrap_words_regular(fonts_, c.text, c.max_width, 10.0F), c.regular) << c.name;
    EXPECT_EQ(wrap_words(fonts_, c.text, c.max_width, 10.0F, 1), c.heavier) << c.name;
    EXPECT_EQ(wrap_words(fonts_, c.text, c.max_width, 10.0F, 2), c.heavier) << c.name;
  }
}

// Each ideograph is a word: a wrap that measured every longer line would shape the paragraph once
// per character.
TEST_F(TextFittingWithoutFonts, WrappingALongParagraphMeasuresFarFewerLinesThanItHasWords) {
  std::string paragraph;
  for (int i = 0; i < 200; ++i) paragraph += "字";
  const std::uint64_t before = text_width_calls_on_this_thread();
  const Lines lines = wrap_words(fonts_, paragraph, 500.0F, 10.0F, 0);
  const std::uint64_t calls = text_width_calls_on_this_thread() - before;
  ASSERT_EQ(lines.size(), 4U);
  for (const std::string& line : lines) EXPECT_EQ(count_chars(line), 50U);
  EXPECT_LT(calls, 100U);
}

TEST_F(TextFittingWithoutFonts, InkFallsBackToTheEstimate) {
  const InkSpan ink = ink_extent(fonts_, "abc", 10.0F, 0);
  EXPECT_FLOAT_EQ(ink.top, -8.0F);
  EXPECT_FLOAT_EQ(ink.bottom, 2.0F);
}

TEST(TextFittingMongolian, LettersOfTheMongolianBlock) {
  struct Case {
    const char* text;
    bool mongolian;
  };
  const Case cases[] = {{"ᠮᠣᠩᠭᠣᠯ", true}, {"abc \u1800", true}, {"\u18AF", true}, {"\u18B0", false},
                        {"\u17FF", false},     {"中文", false},        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(has_mongolian_letters(c.text), c.mongolian) << c.text;
}

class TextFittingWithDebianFonts : public ::testing::Test {
 protected:
  static float estimate(const std::string& text, float size) {
    float units = 0.0F;
    for (const unsigned char b : text) {
      if (b < 0x80) units += 0.7F;
      if (b >= 0xC0) units += 1.0F;  // the lead byte of a longer code point
    }
    return units * size;
  }
  FontStore& fonts_ = testing_fonts::debian_font_store();
};

TEST_F(TextFittingWithDebianFonts, ScriptsAreShapedNotEstimated) {
  struct Case {
    std::string text;
    bool differs_from_estimate;
  };
  const Case cases[] = {
      {"中文输入法", false},  // an ideograph is one em wide, the estimate's own figure
      {"中文，Tavn 输入法", true}, {"ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ", true}, {"ئۇيغۇرچە", true},
      {"سلام", true},          {"བོད་ཡིག", true},          {"Tavn Type", true},
  };
  for (const Case& c : cases) {
    const float shaped = text_advance(fonts_, c.text, 20.0F, 0);
    EXPECT_GT(shaped, 0.0F) << c.text;
    EXPECT_FLOAT_EQ(text_width(fonts_, c.text, 20.0F, 0), shaped) << c.text;
    for (const std::uint8_t weight : {1, 2}) {
      const float width = text_width(fonts_, c.text, 20.0F, weight);
      const float at_weight = text_advance(fonts_, c.text, 20.0F, weight);
      EXPECT_FLOAT_EQ(width, at_weight > 0.0F ? at_weight : shaped) << c.text << ", weight " << int{weight};
      if (c.differs_from_estimate) {
        EXPECT_NE(width, estimate(c.text, 20.0F)) << c.text << ", weight " << int{weight};
      }
    }
  }
}

// The limit is never below the size: narrow letters of a real font fit a size-wide line.
TEST_F(TextFittingWithDebianFonts, LimitIsAtLeastTheSize) {
  ASSERT_LE(text_width(fonts_, "i i", 30.0F, 0), 30.0F);
  for (const std::uint8_t weight : {0, 1}) EXPECT_EQ(wrap_words(fonts_, "i i", 0.0F, 30.0F, weight), Lines{"i i"});
}

TEST_F(TextFittingWithDebianFonts, ShapedTextsFitTheirLimits) {
  const std::string text = "中文输入法的设置页面";
  const float full = text_width(fonts_, text, 14.0F, 0);
  const std::string shortened = ellipsize_text(fonts_, text, full / 2.0F, 14.0F, 0);
  EXPECT_TRUE(shortened.ends_with("…"));
  EXPECT_LE(text_width(fonts_, shortened, 14.0F, 0), full / 2.0F);
  for (const std::string& line : wrap_words(fonts_, text, full / 3.0F, 14.0F, 1)) {
    EXPECT_LE(text_width(fonts_, line, 14.0F, 1), full / 3.0F) << line;
  }
}

}  // namespace
}  // namespace tavn::settings_layout
