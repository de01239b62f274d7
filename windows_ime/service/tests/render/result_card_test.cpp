// SPDX-License-Identifier: Apache-2.0
// The result card: how its body wraps and is cut, its size at each density, where each line stands
// (right-to-left scripts against the right margin) and which script a text is taken for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "render/result_card.h"
#include "render/text_language.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

using testdata::FontFolders;

// Checks the result card at two levels. The line and height tests call the layout functions
// directly and need no fonts, while the ResultCardPaint fixture paints whole cards with installed
// fonts and reads sizes and pixels back. Title positions are found by painting the same card with
// and without its title and comparing the two. The language tests cover the guess from a text's
// letters, with the interface language as the fallback. That language is process-wide, so the
// tests that change it put it back.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out.append(piece);
  return out;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "译" is three
// bytes but counts as one.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

struct WrapCase {
  const char* name;
  std::string body;
  std::uint32_t dpi;
  std::vector<std::size_t> line_lengths;  // in characters
};

// The cases stand on both sides of each limit: 26 CJK characters fit and the 27th wraps, 47 Latin
// letters fit and the 48th wraps. In the mixed case, 25 CJK characters leave room for "a" but not
// for "b", which gives 26 + 1.
TEST(ResultCardLines, WrapByTheEstimatedWidths) {
  const std::vector<WrapCase> cases = {
      {"40 CJK wrap 26 + 14", repeated("译", 40), 96, {26, 14}},
      {"40 CJK at 144 dpi hold as many", repeated("译", 40), 144, {26, 14}},
      {"26 CJK fill one line exactly", repeated("译", 26), 96, {26}},
      {"48 Latin wrap 47 + 1", repeated("a", 48), 96, {47, 1}},
      {"47 Latin fill one line", repeated("a", 47), 96, {47}},
      {"40 Latin stay one line", repeated("a", 40), 96, {40}},
      {"mixed: 25 CJK then 2 Latin", repeated("译", 25) + "ab", 96, {26, 1}},
      {"empty body keeps one empty line", "", 96, {0}},
      {"empty source lines stay", "a\n\nb", 96, {1, 0, 1}},
      {"a carriage return before the break goes", "ab\r\ncd\r", 96, {2, 2}},
      {"a lone carriage return inside a line stays", "a\rb", 96, {3}},
  };
  for (const WrapCase& c : cases) {
    const std::vector<std::string> lines = result_card_lines(c.body, c.dpi);
    std::vector<std::size_t> lengths;
    for (const std::string& line : lines) lengths.push_back(characters(line));
    EXPECT_EQ(lengths, c.line_lengths) << c.name;
    std::string joined;
    for (const std::string& line : lines) joined += line;
    std::string expected = c.body;
    std::erase(expected, '\n');
    // A carriage return is dropped before a line break and at the end of the body, so "ab\r\ncd\r"
    // loses both of its own. "a\rb" has no such pair and must keep its one.
    if (c.body.find("\r\n") != std::string::npos) std::erase(expected, '\r');
    EXPECT_EQ(joined, expected) << c.name << ": wrapping neither loses nor adds a character";
  }
}

// The ellipsis is added to the twelfth line's full text; the thirteenth line vanishes entirely.
TEST(ResultCardLines, ThirteenLinesShowTwelveTheLastWithAnEllipsis) {
  std::string body;
  for (int i = 1; i <= 13; ++i) body += "line " + std::to_string(i) + (i < 13 ? "\n" : "");
  const std::vector<std::string> lines = result_card_lines(body, 96);
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[10], "line 11");
  EXPECT_EQ(lines[11], "line 12…");

  body.resize(body.rfind('\n'));  // twelve lines: nothing cut, no ellipsis
  const std::vector<std::string> twelve = result_card_lines(body, 96);
  ASSERT_EQ(twelve.size(), 12U);
  EXPECT_EQ(twelve[11], "line 12");
}

// 338 characters without a break wrap into 13 lines of 26, so the limit of twelve applies after
// wrapping, not to the source lines. The last line keeps its 26 characters although they already
// fill it, and the ellipsis comes as a 27th.
TEST(ResultCardLines, WrappedPiecesCountTowardsTheTwelve) {
  const std::vector<std::string> lines = result_card_lines(repeated("译", 26 * 13), 96);
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[11], repeated("译", 26) + "…");
}

// Gives the painting tests a font store over the installed Debian fonts. The store is optional
// because it is made in the constructor's body, after the fonts are in their folders.
class ResultCardPaint : public ::testing::Test {
 protected:
  ResultCardPaint() {
    testdata::install_every_debian_font(folders_);
    store_.emplace(folders_.store(log_));
  }
  // The destructor also runs when a failed ASSERT leaves a test early, so a language set in the
  // middle of a loop does not leak into later tests.
  ~ResultCardPaint() override { set_process_ui_language(before_); }

  static ResultCard card(std::string title, std::string body, std::uint32_t dpi) {
    return {std::move(title), std::move(body), "", dpi, result_card_surface(resolve_skin_palette(Skin::Paper, false))};
  }

  // Where the title band of the card differs from the same card without a title.
  std::vector<std::vector<bool>> title_ink(const std::string& title) {
    // The two cards differ only in their title, so surface and body cancel out in the comparison
    // and the differing pixels are the title's.
    const auto with = paint_result_card(card(title, "body", 96), *store_);
    const auto without = paint_result_card(card("", "body", 96), *store_);
    EXPECT_TRUE(with && without);
    // ASSERT cannot be used in a function that returns a value. After a failed painting the empty
    // result makes leftmost_title_ink return nullopt, on which the callers stop.
    if (!with || !without) return {};
    // At 96 dpi this is 34 + 8 = 42 rows: the upper margin and the title's line.
    const std::uint32_t band = result_card_metrics(96).line_height + 8;
    // Indexed by column first, so that a caller can search one column from top to bottom.
    std::vector<std::vector<bool>> ink(with->pixmap.width(), std::vector<bool>(band, false));
    for (std::uint32_t y = 0; y < band; ++y) {
      for (std::uint32_t x = 0; x < with->pixmap.width(); ++x) {
        ink[x][y] = with->pixmap.pixel(x, y) != without->pixmap.pixel(x, y);
      }
    }
    return ink;
  }

  std::optional<std::uint32_t> leftmost_title_ink(const std::string& title) {
    const auto ink = title_ink(title);
    for (std::uint32_t x = 0; x < ink.size(); ++x) {
      if (std::find(ink[x].begin(), ink[x].end(), true) != ink[x].end()) return x;
    }
    return std::nullopt;
  }

  // Members are built in this order and destroyed in reverse, so the log and the folders outlive
  // the store made from them. before_ is read before any test body can change the language.
  RecordingLog log_;
  FontFolders folders_;
  std::optional<FontStore> store_;
  UiLanguage before_ = process_ui_language();
};

struct SizeCase {
  std::uint32_t dpi;
  std::size_t lines;
  std::uint32_t width;
  std::uint32_t height;  // band + max(lines, 1) × h + h + 2p
};

// Three lines at 96 dpi give 18 + 102 + 34 + 16 = 170 pixels. The line height is not simply
// scaled: at 144 dpi it is 50, where 34 × 1.5 would be 51.
TEST_F(ResultCardPaint, SizeFollowsTheDensityAndTheLineCount) {
  const std::vector<SizeCase> cases = {
      {96, 0, 380, 18 + 34 + 34 + 16},        // an empty body keeps room for one line
      {96, 1, 380, 18 + 34 + 34 + 16},
      {96, 3, 380, 18 + 3 * 34 + 34 + 16},
      {144, 1, 570, 27 + 50 + 50 + 24},
      {144, 12, 570, 27 + 12 * 50 + 50 + 24},
      {48, 1, 190, 9 + 17 + 17 + 8},
      {10, 1, 190, 9 + 17 + 17 + 8},  // below 48 dpi counts as 48
  };
  for (const SizeCase& c : cases) {
    std::string body;
    for (std::size_t i = 0; i < c.lines; ++i) body += (i > 0 ? "\n" : "") + std::string("x");
    const auto painted = paint_result_card(card("Title", body, c.dpi), *store_);
    ASSERT_TRUE(painted) << c.dpi << " dpi, " << c.lines << " lines";
    EXPECT_EQ(painted->pixmap.width(), c.width) << c.dpi;
    EXPECT_EQ(painted->pixmap.height(), c.height) << c.dpi << " dpi, " << c.lines << " lines";
    ASSERT_EQ(painted->cells.size(), 1U);
    // The whole picture is the card's one cell, and the card has neither an expand nor a collapse
    // button.
    EXPECT_EQ(painted->cells[0], (PixelRect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}));
    EXPECT_EQ(painted->expand_button.present, 0U);
    EXPECT_FALSE(painted->collapse_button);
  }
}

TEST(ResultCardHeight, NoLinesKeepsRoomForOne) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    const ResultCardMetrics m = result_card_metrics(dpi);
    EXPECT_EQ(result_card_height(m, 0), result_card_height(m, 1)) << dpi;
    EXPECT_LT(result_card_height(m, 1), result_card_height(m, 2)) << dpi;
  }
}

TEST_F(ResultCardPaint, ACardWiderThanAPictureIsRefused) {
  // 380 × 135,631,000 / 96 is 536,872,708 pixels, just past the widest picture.
  for (const std::uint32_t dpi : {135'631'000U, std::numeric_limits<std::uint32_t>::max()}) {
    // The largest dpi gives about 17 billion pixels, more than 32 bits can hold, and must still be
    // seen as too wide.
    EXPECT_GT(result_card_metrics(dpi).width, 536'870'911.0) << dpi;
    EXPECT_FALSE(paint_result_card(card("t", "b", dpi), *store_)) << dpi;
  }
}

// The title's own script decides first: Uyghur stands right even under English, and Cyrillic
// stands left even under Uyghur. Latin letters tell nothing, so "Translation" follows the
// interface.
TEST_F(ResultCardPaint, RightToLeftTitlesStandAgainstTheRightMargin) {
  struct Case {
    const char* title;
    UiLanguage interface;
    bool right;
  };
  const std::vector<Case> cases = {
      {"ئۇيغۇرچە تەرجىمە", UiLanguage::Zh, true},
      {"ئۇيغۇرچە تەرجىمە", UiLanguage::En, true},
      {"Translation", UiLanguage::Ug, true},
      {"Translation", UiLanguage::KkArab, true},
      {"Translation", UiLanguage::Zh, false},
      {"Translation", UiLanguage::En, false},
      {"Перевод", UiLanguage::Ug, false},
  };
  const std::uint32_t middle = 380 / 2;
  for (const Case& c : cases) {
    set_process_ui_language(c.interface);
    const auto left = leftmost_title_ink(c.title);
    ASSERT_TRUE(left) << c.title << ": the title leaves ink";
    if (c.right) {
      EXPECT_GT(*left, middle) << c.title << " under UI " << static_cast<int>(c.interface);
    } else {
      // Twenty pixels leave room for the left margin and the first letter's own blank edge.
      EXPECT_LT(*left, 20U) << c.title << " under UI " << static_cast<int>(c.interface);
    }
  }
}

// "W" before dots: its first inked columns reach up to the capital's top, while the dots, were
// the letters reversed, would stand first and stay at the baseline.
TEST_F(ResultCardPaint, ARightAlignedLatinTitleKeepsItsLetterOrder) {
  set_process_ui_language(UiLanguage::Ug);
  const auto ink = title_ink("W.....");
  const auto left = leftmost_title_ink("W.....");
  ASSERT_TRUE(left);
  EXPECT_GT(*left, 380U / 2) << "right-aligned";
  std::optional<std::uint32_t> top;
  // Three columns are searched because a slanted stroke may start low or faint in its first one.
  // The 1000 is larger than any of the 42 rows, so the first inked column always replaces it.
  for (std::uint32_t x = *left; x < *left + 3 && x < ink.size(); ++x) {
    const auto first = std::find(ink[x].begin(), ink[x].end(), true);
    if (first != ink[x].end()) top = std::min<std::uint32_t>(top.value_or(1000), first - ink[x].begin());
  }
  ASSERT_TRUE(top);
  // Rows count downwards from the top. The baseline is at 8 + 23.8 = 31.8, so the W must have ink
  // above row 26.8, which dots on the baseline do not reach.
  const double baseline = 8 + 0.7 * 34;
  EXPECT_LT(*top, baseline - 5) << "the first letter drawn is the W";
}

struct GuessCase {
  const char* text;
  const char* ui;
  Language expected;
};

// Digits and Latin letters are passed over until a telling letter comes. U+FEFF counts as Arabic
// because it is the last code of Arabic Presentation Forms-B. An unknown or empty interface code
// falls back to Chinese.
TEST(GuessTextLanguage, FirstTellingLetterElseTheInterface) {
  const std::vector<GuessCase> cases = {
      {"ئۇيغۇرچە", "zh", Language::Ug},
      {"ئۇيغۇرچە", "kk_arab", Language::Ug},  // Arabic letters are ug even under a Kazakh interface
      {"قازاقشا", "kk_arab", Language::Ug},
      {"\u0750", "zh", Language::Ug},
      {"\uFB50", "en", Language::Ug},
      {"\uFEFF", "en", Language::Ug},
      {"Kazakh", "kk_arab", Language::KkArab},  // no Arabic letters: only the interface tells Kazakh
      {"", "kk_arab", Language::KkArab},
      {"བོད་ཡིག", "zh", Language::Bo},
      {"ᠮᠣᠩᠭᠣᠯ", "zh", Language::Mvf},
      {"Монгол", "zh", Language::MnCyrl},
      {"abc Монгол བོད", "en", Language::MnCyrl},  // the first telling letter decides
      {"abc བོད Монгол", "en", Language::Bo},
      {"123 ئۇ", "bo", Language::Ug},
      {"Hello", "en", Language::Latin},
      {"Hello", "bo", Language::Bo},
      {"Hello", "ug", Language::Ug},
      {"Hello", "mn_cyrl", Language::MnCyrl},
      {"你好", "zh", Language::Zh},
      {"Hello", "zh", Language::Zh},
      {"Hello", "fr", Language::Zh},
      {"Hello", "", Language::Zh},
      {"\u05FF\u0700\u18B0\u03FF\u0500", "en", Language::Latin},  // just outside every block
  };
  for (const GuessCase& c : cases) {
    EXPECT_EQ(guess_text_language(c.text, c.ui), c.expected) << c.text << " under " << c.ui;
  }
}

// The overload without a code reads the process's language at each call, so the same text gives a
// new answer after the setting changes.
TEST(GuessTextLanguage, WithoutACodeFollowsTheProcessInterface) {
  const UiLanguage before = process_ui_language();
  set_process_ui_language(UiLanguage::En);
  EXPECT_EQ(guess_text_language("Hello"), Language::Latin);
  set_process_ui_language(UiLanguage::KkArab);
  EXPECT_EQ(guess_text_language("Hello"), Language::KkArab);
  set_process_ui_language(before);
}

}  // namespace
}  // namespace tavn
