// SPDX-License-Identifier: Apache-2.0
// The candidate layout over the generated fonts, whose advances are known: a Chinese character is
// one em, a Latin letter or digit half an em, a space a quarter, a Mongolian letter 0.6 em, an
// Arabic letter half an em; ascender 0.8 em, descender 0.2 em. With padding 10 a cell's inset is
// 5, the label part 22 (12 + "9" of 6 at the 12-pixel label size + 4), a row 32 high, a line 22.
#include "render/candidate_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

using testdata::FontFolders;

class CandidateLayoutTest : public ::testing::Test {
 protected:
  static FontFolders& filled(FontFolders& folders) {
    testdata::install_every_generated_font(folders, false);
    return folders;
  }
  CandidateLayoutCache prepare(Language language, const std::vector<std::string>& texts, bool vertical = false,
                               float max_width = 900.0F, bool paging = false, std::uint32_t first_kind = 0,
                               std::uint8_t font_size = 18) {
    std::vector<LayoutCandidate> candidates;
    for (const std::string& text : texts) candidates.push_back({text, std::nullopt, 0});
    if (!candidates.empty()) candidates.front().kind = first_kind;
    return prepare_candidate_layout(language, candidates, vertical, font_size, false, paging, max_width,
                                    kDefaultLayoutMetrics, store_);
  }

  RecordingLog log_;
  FontFolders folders_;
  FontStore store_ = filled(folders_).store(log_);
};

void expect_rects(const std::vector<LayoutRect>& actual, const std::vector<LayoutRect>& expected,
                  const std::string& name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << name << " cell " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << name << " cell " << i;
    EXPECT_NEAR(actual[i].width, expected[i].width, 1e-3) << name << " cell " << i;
    EXPECT_NEAR(actual[i].height, expected[i].height, 1e-3) << name << " cell " << i;
  }
}

void expect_button(const CandidateTextLayout& layout, float x, float y, const std::string& name) {
  ASSERT_TRUE(layout.paging_button) << name;
  EXPECT_NEAR(layout.paging_button->x, x, 1e-3) << name;
  EXPECT_NEAR(layout.paging_button->y, y, 1e-3) << name;
  EXPECT_FLOAT_EQ(layout.paging_button->width, 19.2F);
}

// Cells of one row of equal widths from x = 6.
std::vector<LayoutRect> row_of(std::size_t n, float width, float y = 6.0F, float height = 32.0F) {
  std::vector<LayoutRect> cells;
  for (std::size_t i = 0; i < n; ++i) cells.push_back({6.0F + width * static_cast<float>(i), y, width, height});
  return cells;
}

TEST_F(CandidateLayoutTest, ShortChineseRowsArePagedByNineWithTheStripReserved) {
  // "你好": 36 + 22 = 58 a cell. Nine fill 522 of 888; the tenth starts page two.
  auto cache = prepare(Language::Zh, std::vector<std::string>(10, "你好"));
  const CandidateTextLayout first = layout_candidate_text(cache, false, 0);
  EXPECT_EQ(first.pages, (std::vector<PageRange>{{0, 9}, {9, 10}}));
  EXPECT_EQ(first.page, 0U);
  EXPECT_FLOAT_EQ(first.width, 564.0F);  // 522 + 12 + the strip 29.2, up
  EXPECT_FLOAT_EQ(first.height, 44.0F);
  EXPECT_FLOAT_EQ(first.line_height, 22.0F);
  expect_rects(first.cells, row_of(9, 58.0F), "page 1");
  expect_button(first, 533.8F, 12.4F, "page 1");
  EXPECT_EQ(first.lines[0], (std::vector<std::string>{"你好"}));

  // A selection beyond the list shows the last page.
  const CandidateTextLayout last = layout_candidate_text(cache, false, 99);
  EXPECT_EQ(last.page, 1U);
  EXPECT_FLOAT_EQ(last.width, 100.0F);
  expect_rects(last.cells, row_of(1, 58.0F), "last page");
  expect_button(last, 69.8F, 12.4F, "last page");
}

TEST_F(CandidateLayoutTest, ForcedPagingKeepsTheStripAndShowsTheButtonOnOnePage) {
  auto cache = prepare(Language::Zh, {"你好", "你好", "你好"}, false, 900.0F, true);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 0);
  EXPECT_EQ(layout.pages, (std::vector<PageRange>{{0, 3}}));
  EXPECT_TRUE(cache.prepared->paging);
  EXPECT_FLOAT_EQ(layout.width, 216.0F);
  expect_rects(layout.cells, row_of(3, 58.0F), "forced");
  expect_button(layout, 185.8F, 12.4F, "forced");

  // Without it one page has no button and no strip.
  auto plain = prepare(Language::Zh, {"你好", "你好", "你好"});
  const CandidateTextLayout unpaged = layout_candidate_text(plain, false, 0);
  EXPECT_FALSE(unpaged.paging_button);
  EXPECT_FLOAT_EQ(unpaged.width, 186.0F);
}

TEST_F(CandidateLayoutTest, AVerticalListHasFullWidthCellsAndTheButtonBelow) {
  auto cache = prepare(Language::Zh, std::vector<std::string>(12, "你好"), true);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 0);
  EXPECT_EQ(layout.pages, (std::vector<PageRange>{{0, 9}, {9, 12}}));
  EXPECT_FLOAT_EQ(layout.width, 70.0F);
  std::vector<LayoutRect> cells;
  for (int i = 0; i < 9; ++i) cells.push_back({6.0F, 6.0F + 32.0F * static_cast<float>(i), 58.0F, 32.0F});
  expect_rects(layout.cells, cells, "vertical");
  for (const LayoutRect& cell : layout.cells) EXPECT_FLOAT_EQ(cell.width, layout.width - 12.0F);
  // Below the list at the right: after 300, half the inset down; the window grows to hold it.
  expect_button(layout, 39.8F, 302.5F, "vertical");
  EXPECT_FLOAT_EQ(layout.height, 328.0F);
  EXPECT_EQ(layout_candidate_text(cache, false, 10).cells.size(), 3U);
}

TEST_F(CandidateLayoutTest, TheGridKeepsTheWidthOfThePageItOpenedFrom) {
  // Nine of one character (40), then a seven-character one (148) and a two-character one (58).
  std::vector<std::string> texts(9, "你");
  texts.push_back("你好世界中国字");
  texts.push_back("你好");
  auto cache = prepare(Language::Zh, texts);
  ASSERT_EQ(cache.prepared->pages, (std::vector<PageRange>{{0, 9}, {9, 11}}));

  // From page 2 (W 248): inner 206.8, a quarter 51.7, a half 103.4.
  const CandidateTextLayout grid = layout_candidate_text(cache, true, 10);
  EXPECT_EQ(grid.pages, (std::vector<PageRange>{{0, 11}}));
  EXPECT_EQ(grid.page, 0U);
  EXPECT_FLOAT_EQ(grid.width, 248.0F);
  std::vector<LayoutRect> cells;
  for (int i = 0; i < 9; ++i) {
    cells.push_back({6.0F + 51.7F * static_cast<float>(i % 4), 6.0F + 32.0F * static_cast<float>(i / 4), 51.7F, 32.0F});
  }
  cells.push_back({6.0F, 102.0F, 206.8F, 32.0F});
  cells.push_back({6.0F, 134.0F, 103.4F, 32.0F});
  expect_rects(grid.cells, cells, "grid from page 2");
  EXPECT_FLOAT_EQ(grid.height, 172.0F);
  // Moving the selection inside the open grid keeps its anchor.
  EXPECT_EQ(layout_candidate_text(cache, true, 0), grid);

  // Closed, then opened from page 1 (W 402): inner 360.8, a quarter 90.2, a half 180.4.
  EXPECT_EQ(layout_candidate_text(cache, false, 0).page, 0U);
  const CandidateTextLayout again = layout_candidate_text(cache, true, 0);
  EXPECT_FLOAT_EQ(again.width, 402.0F);
  cells.clear();
  for (int i = 0; i < 8; ++i) {
    cells.push_back({6.0F + 90.2F * static_cast<float>(i % 4), 6.0F + 32.0F * static_cast<float>(i / 4), 90.2F, 32.0F});
  }
  cells.push_back({6.0F, 70.0F, 90.2F, 32.0F});
  cells.push_back({96.2F, 70.0F, 180.4F, 32.0F});
  cells.push_back({276.6F, 70.0F, 90.2F, 32.0F});
  expect_rects(again.cells, cells, "grid from page 1");
  EXPECT_FLOAT_EQ(again.height, 108.0F);
}

TEST_F(CandidateLayoutTest, ACandidateWiderThanItsPageBreaksAtSpaces) {
  // "ab cd ef gh ij kl mn op qr": 18 letters and 8 spaces, 198 wide; the cell 220. At most 200
  // wide, its page leaves it 158.8 and its text 136.8.
  auto cache = prepare(Language::Zh, {"你好", "ab cd ef gh ij kl mn op qr"}, false, 200.0F);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 1);
  EXPECT_EQ(layout.pages, (std::vector<PageRange>{{0, 1}, {1, 2}}));
  EXPECT_FLOAT_EQ(layout.width, 200.0F);
  expect_rects(layout.cells, {{6.0F, 6.0F, 158.8F, 54.0F}}, "wide");
  EXPECT_EQ(layout.lines[0], (std::vector<std::string>{"ab cd ef gh ij kl ", "mn op qr"}));
  EXPECT_FLOAT_EQ(layout.height, 66.0F);
}

TEST_F(CandidateLayoutTest, UyghurCellsRunFromTheRightAndTheButtonSitsLeft) {
  // Six Arabic letters: 54 + 22 = 76 a cell.
  const std::string word = "ئۇيغۇر";
  auto cache = prepare(Language::Ug, {word, word, word}, false, 900.0F, true);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 0);
  EXPECT_FLOAT_EQ(layout.width, 270.0F);
  expect_rects(layout.cells, {{188.0F, 6.0F, 76.0F, 32.0F}, {112.0F, 6.0F, 76.0F, 32.0F}, {36.0F, 6.0F, 76.0F, 32.0F}},
               "ug");
  expect_button(layout, 11.0F, 12.4F, "ug");
}

TEST_F(CandidateLayoutTest, FontSizeAndMaximumWidthAreKeptToTheirBounds) {
  struct Case {
    std::uint8_t font_size;
    float max_width;
    float size_used;
    float width_used;
  };
  for (const Case c : {Case{0, 900.0F, 18.0F, 900.0F}, Case{18, 20.0F, 18.0F, 48.0F}, Case{18, 1400.0F, 18.0F, 900.0F},
                       Case{24, 900.0F, 24.0F, 900.0F}}) {
    auto cache = prepare(Language::Zh, {"你好"}, false, c.max_width, false, 0, c.font_size);
    EXPECT_FLOAT_EQ(cache.prepared->font_size, c.size_used);
    EXPECT_FLOAT_EQ(cache.prepared->max_width, c.width_used);
    EXPECT_LE(layout_candidate_text(cache, false, 0).width, c.width_used);
  }
  // Font size 0 lays out at 18: a 32-pixel row.
  auto zero = prepare(Language::Zh, {"你好"}, false, 900.0F, false, 0, 0);
  EXPECT_FLOAT_EQ(layout_candidate_text(zero, false, 0).cells[0].height, 32.0F);
}

TEST_F(CandidateLayoutTest, AHeaderKindListHasLargerLabelsAndABandAbove) {
  // Labels at 15: "9" is 7.5 and the label part 23.5, so a cell is ceil(36 + 23.5) = 60; the
  // band is ceil(1.25 × 18 + 5) = 28.
  auto cache = prepare(Language::Zh, {"你好", "你好", "你好"}, false, 900.0F, false, kHeaderCandidateKind);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 0);
  expect_rects(layout.cells, row_of(3, 60.0F, 34.0F), "header");
  EXPECT_FLOAT_EQ(layout.width, 192.0F);
  EXPECT_FLOAT_EQ(layout.height, 72.0F);
  // With its button, the button moves down with the band.
  auto paged = prepare(Language::Zh, {"你好"}, false, 900.0F, true, kHeaderCandidateKind);
  expect_button(layout_candidate_text(paged, false, 0), 71.8F, 12.4F + 28.0F, "header paged");
}

TEST_F(CandidateLayoutTest, ALongMongolianCandidateContinuesInABlockBelow) {
  // Ten words of three letters (32.4 each): one a column. A column is 5 + 21.6 = 26.6 wide; the
  // window, at most 120, takes four, so the columns stand in blocks of 4, 4 and 2, each 35 long
  // and 10 below the last, the first at 1.4 × 12.
  std::string text;
  for (int i = 0; i < 10; ++i) text += (i > 0 ? " " : "") + std::string("ᠠᠡᠢ");
  auto cache = prepare(Language::Mvf, {text}, false, 120.0F);
  const CandidateTextLayout layout = layout_candidate_text(cache, false, 0);
  EXPECT_FLOAT_EQ(layout.column_width, 26.6F);
  EXPECT_NEAR(layout.column_length, 32.4F, 1e-4);
  EXPECT_FLOAT_EQ(layout.line_height, 0.0F);
  EXPECT_FLOAT_EQ(layout.width, 119.0F);
  ASSERT_EQ(layout.lines.size(), 1U);
  EXPECT_EQ(layout.lines[0].size(), 10U);
  ASSERT_EQ(layout.column_tops.size(), 1U);
  const std::vector<float> tops{16.8F, 16.8F, 16.8F, 16.8F, 61.8F, 61.8F, 61.8F, 61.8F, 106.8F, 106.8F};
  ASSERT_EQ(layout.column_tops[0].size(), tops.size());
  for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(layout.column_tops[0][i], tops[i], 1e-3) << i;
  expect_rects(layout.cells, {{6.0F, 6.0F, 106.4F, 146.8F}}, "mvf");
  EXPECT_FLOAT_EQ(layout.height, 159.0F);
  EXPECT_FALSE(layout.paging_button);
}

TEST_F(CandidateLayoutTest, NothingToLayOutGivesTheEmptyLayout) {
  CandidateTextLayout empty;
  empty.metrics = pack_layout_metrics(10, 8, 0, 0);
  auto none = prepare(Language::Zh, {});
  EXPECT_FALSE(none.prepared);
  EXPECT_EQ(layout_candidate_text(none, false, 3), empty);

  RecordingLog log;
  FontFolders bare;
  FontStore fontless = bare.store(log);
  std::vector<LayoutCandidate> one{{"你好", std::nullopt, 0}};
  auto unfonted = prepare_candidate_layout(Language::Zh, one, false, 18, false, false, 900.0F, kDefaultLayoutMetrics,
                                           fontless);
  EXPECT_FALSE(unfonted.prepared);
  const CandidateTextLayout layout = layout_candidate_text(unfonted, true, 0);
  EXPECT_EQ(layout, empty);
  EXPECT_EQ(layout_metric(layout.metrics, 0), 10);
  EXPECT_EQ(layout_metric(layout.metrics, 1), 8);
}

TEST_F(CandidateLayoutTest, ALaidOutPageIsServedAgainWithoutShaping) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += (i > 0 ? " " : "") + std::string("ᠠᠡᠢ");
  auto cache = prepare(Language::Mvf, {text, "ᠠ", "ᠡᠢ"}, false, 120.0F);
  const CandidateTextLayout first = layout_candidate_text(cache, false, 0);
  const std::uint64_t shaped = runs_shaped_on_this_thread();
  EXPECT_EQ(layout_candidate_text(cache, false, 0), first);
  EXPECT_EQ(runs_shaped_on_this_thread(), shaped);
  // Another page is laid out anew.
  (void)layout_candidate_text(cache, false, 2);
  EXPECT_GT(runs_shaped_on_this_thread(), shaped);

  CandidateTextLayout copy = candidate_layout_snapshot(first);
  EXPECT_EQ(copy, first);
  copy.lines[0][0] = "changed";
  EXPECT_NE(layout_candidate_text(cache, false, 0).lines[0][0], "changed");
}

}  // namespace
}  // namespace tavn
