// SPDX-License-Identifier: Apache-2.0
// The candidate window painter over the generated fonts, whose advances are known (a Chinese
// character one em, a Latin letter or digit half an em, ascender 0.8 em, descender 0.2 em). The
// skin's text, index and accent-text colours are made pure and distinct so that probes tell a
// label from a text.
#include "render/candidate_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/same_row_items.h"
#include "gfx/theme_palette.h"
#include "ime_core/base/utf8.h"
#include "language/case_suffix.h"

namespace tavn {
namespace {

using testdata::FontFolders;

constexpr Color kTextColour{0.0F, 0.0F, 1.0F, 1.0F};
constexpr Color kIndexColour{1.0F, 0.0F, 0.0F, 1.0F};

class CandidatePainter : public ::testing::Test {
 protected:
  static FontFolders& filled(FontFolders& folders) {
    testdata::install_every_generated_font(folders, false);
    return folders;
  }

  CandidateView view(Language script, const std::vector<std::string>& texts) {
    CandidateView v;
    v.skin = resolve_skin_palette(Skin::Paper, false);
    v.skin.text = kTextColour;
    v.skin.index = kIndexColour;
    v.script = script;
    v.font_size = 18;
    for (const std::string& text : texts) v.candidates.push_back(CandidateEntry{text, std::nullopt, 0, 0, 0});
    return v;
  }

  RecordingLog log_;
  FontFolders folders_;
  FontStore store_ = filled(folders_).store(log_);
};

bool is_colour(Rgba8 p, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return p.a > 200 && std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
}

// Whether any pixel of the rectangle is the colour.
bool has_colour(const Pixmap& picture, const PixelRect& area, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const auto x0 = static_cast<std::uint32_t>(std::max(0.0F, area.x));
  const auto y0 = static_cast<std::uint32_t>(std::max(0.0F, area.y));
  const auto x1 = std::min(picture.width(), static_cast<std::uint32_t>(std::max(0.0F, area.x + area.w)));
  const auto y1 = std::min(picture.height(), static_cast<std::uint32_t>(std::max(0.0F, area.y + area.h)));
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      if (is_colour(picture.pixel(x, y), r, g, b)) return true;
    }
  }
  return false;
}

bool has_label(const Pixmap& picture, const PixelRect& cell) { return has_colour(picture, cell, 255, 0, 0); }

TEST_F(CandidatePainter, TheScaleFollowsTheDpiWithOneBelow49CountedAs48) {
  struct Case {
    std::uint32_t dpi;
    float scale;
  };
  for (const Case c : {Case{0, 0.5F}, Case{48, 0.5F}, Case{96, 1.0F}, Case{144, 1.5F}}) {
    CandidateView v = view(Language::Zh, {"你好", "世界"});
    v.dpi = c.dpi;
    const auto painted = paint_candidate_window(v, store_);
    ASSERT_TRUE(painted) << c.dpi;
    EXPECT_EQ(painted->scale, c.scale) << c.dpi;
    EXPECT_EQ(painted->radius, 8);
  }
}

TEST_F(CandidatePainter, AFontSizeOf0PaintsAs18) {
  CandidateView zero = view(Language::Zh, {"你好", "世界"});
  zero.font_size = 0;
  CandidateView eighteen = zero;
  eighteen.font_size = 18;
  const auto a = paint_candidate_window(zero, store_);
  const auto b = paint_candidate_window(eighteen, store_);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->cells, b->cells);
  EXPECT_EQ(a->pixmap, b->pixmap);
}

// The rows of a rectangle holding the colour, top and bottom.
std::optional<std::pair<std::uint32_t, std::uint32_t>> colour_rows(const Pixmap& picture, const PixelRect& area,
                                                                   std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> rows;
  for (auto y = static_cast<std::uint32_t>(area.y); y < static_cast<std::uint32_t>(area.y + area.h); ++y) {
    if (!has_colour(picture, PixelRect{area.x, static_cast<float>(y), area.w, 1}, r, g, b)) continue;
    if (!rows) rows = std::pair{y, y};
    rows->second = y;
  }
  return rows;
}

TEST_F(CandidatePainter, LabelsAre12DipsOr15WhenTheFirstCandidateIsNumbered) {
  CandidateView plain = view(Language::Zh, {"你好", "世界", "中文"});
  plain.dpi = 384;  // large enough that whole pixels measure the ratio
  CandidateView numbered = plain;
  numbered.candidates.front().kind = kNumberedCandidateKind;
  numbered.candidates.front().number = 1;
  const auto small = paint_candidate_window(plain, store_);
  const auto large = paint_candidate_window(numbered, store_);
  ASSERT_TRUE(small && large);
  // The second cell's label "2", by its ink's height.
  const auto small_rows = colour_rows(small->pixmap, small->cells[1], 255, 0, 0);
  const auto large_rows = colour_rows(large->pixmap, large->cells[1], 255, 0, 0);
  ASSERT_TRUE(small_rows && large_rows);
  const float small_height = static_cast<float>(small_rows->second - small_rows->first + 1);
  const float large_height = static_cast<float>(large_rows->second - large_rows->first + 1);
  EXPECT_NEAR(large_height / small_height, 15.0F / 12.0F, 0.08F);
}

TEST_F(CandidatePainter, OnlyTheFirstNineCandidatesOfARowCarryLabels) {
  // The layout of the window's pages keeps nine to a page; a layout handed in may hold more.
  CandidateView v = view(Language::Zh, std::vector<std::string>(10, "字"));
  CandidateTextLayout row;
  for (int i = 0; i < 10; ++i) {
    row.cells.push_back(LayoutRect{5.0F + 45.0F * static_cast<float>(i), 5.0F, 43.0F, 32.0F});
    row.lines.push_back({"字"});
  }
  row.line_height = 22.0F;
  row.width = 460.0F;
  row.height = 42.0F;
  v.text_layout = row;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  ASSERT_EQ(painted->cells.size(), 10U);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(has_label(painted->pixmap, painted->cells[i]), i < 9) << i;
  // Without a viewport the picture is the whole content, cells in its coordinates.
  const PixelRect& last = painted->cells.back();
  EXPECT_GE(static_cast<float>(painted->pixmap.width()), last.x + last.w);
}

TEST_F(CandidatePainter, TheGridShowsSixRowsAndScrollsTheSelectedRowIntoView) {
  // Ten rows of one candidate each: the grid of a vertical list's worth.
  CandidateView v = view(Language::Zh, std::vector<std::string>(10, "你好你好你好你好你好你好你好你好你好你好你好你好你好"));
  v.layout = CandidateArrangement::Grid;
  CandidateViewport viewport;
  const auto all = paint_candidate_window(v, store_);
  ASSERT_TRUE(all);
  std::vector<float> rows;
  for (const PixelRect& cell : all->cells) {
    if (rows.empty() || std::fabs(cell.y - rows.back()) >= 0.5F) rows.push_back(cell.y);
  }
  ASSERT_GE(rows.size(), 9U);
  float sixth_bottom = 0.0F;
  for (const PixelRect& cell : all->cells) {
    if (cell.y < rows[6] - 0.5F) sixth_bottom = std::max(sixth_bottom, cell.y + cell.h);
  }
  const auto expected_visible = static_cast<std::uint32_t>(std::ceil(rows[0] + sixth_bottom));

  const auto shown = paint_candidate_window(v, store_, CandidateViewportArgument{&viewport, 5000, false});
  ASSERT_TRUE(shown);
  EXPECT_EQ(viewport.visible, expected_visible);
  EXPECT_EQ(shown->pixmap.height(), expected_visible);
  EXPECT_EQ(viewport.offset, 0U);

  // The selection in row 9, followed: its bottom sits min(4, (V - 1) / 2) above the window's.
  std::size_t in_row_nine = 0;
  for (std::size_t i = 0; i < all->cells.size(); ++i) {
    if (std::fabs(all->cells[i].y - rows[8]) < 0.5F) {
      in_row_nine = i;
      break;
    }
  }
  v.selected = in_row_nine;
  const auto followed = paint_candidate_window(v, store_, CandidateViewportArgument{&viewport, 5000, true});
  ASSERT_TRUE(followed);
  const PixelRect& cell = followed->cells[in_row_nine];
  const float m = std::min(4.0F, (static_cast<float>(viewport.visible) - 1.0F) / 2.0F);
  EXPECT_NEAR(cell.y + cell.h, static_cast<float>(viewport.visible) - m, 1.0F);
  EXPECT_GT(viewport.offset, 0U);
}

TEST_F(CandidatePainter, InTheGridOnlyTheSelectedRowIsLabelled) {
  CandidateView v = view(Language::Zh, std::vector<std::string>(30, "你好"));
  v.layout = CandidateArrangement::Grid;
  const auto all = paint_candidate_window(v, store_);
  ASSERT_TRUE(all);
  std::vector<float> rows;
  for (const PixelRect& cell : all->cells) {
    if (rows.empty() || std::fabs(cell.y - rows.back()) >= 0.5F) rows.push_back(cell.y);
  }
  ASSERT_GE(rows.size(), 3U);
  std::size_t first_of_third = 0;
  while (std::fabs(all->cells[first_of_third].y - rows[2]) >= 0.5F) ++first_of_third;
  v.selected = first_of_third + 1;
  v.skin.accent_text = kIndexColour;  // the selected cell's label in the same probe colour
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  const auto row = same_row_items(painted->cells, v.selected);
  for (std::size_t i = 0; i < painted->cells.size(); ++i) {
    const bool in_row = std::find(row.begin(), row.end(), i) != row.end();
    if (!in_row) EXPECT_FALSE(has_label(painted->pixmap, painted->cells[i])) << i;
  }
  EXPECT_TRUE(has_label(painted->pixmap, painted->cells[row.front()]));
  // The grid's collapse button stays with the picture.
  ASSERT_TRUE(painted->collapse_button);
}

TEST_F(CandidatePainter, UyghurLabelsAndTextsStandAtTheRightOfTheirCells) {
  const std::string word = "\u0626\u06C7\u064A";
  const auto painted = paint_candidate_window(view(Language::Ug, {word, word}), store_);
  ASSERT_TRUE(painted);
  const PixelRect& cell = painted->cells.front();
  // The label in the right half, the text left of it.
  EXPECT_TRUE(has_label(painted->pixmap, PixelRect{cell.x + cell.w / 2, cell.y, cell.w / 2, cell.h}));
  EXPECT_FALSE(has_label(painted->pixmap, PixelRect{cell.x, cell.y, cell.w / 2, cell.h}));
}

TEST_F(CandidatePainter, RightToLeftTheMarkerSitsTopRightAndTheDividersLeaveTheButtonsRoomAtTheLeft) {
  const std::string word = "\u0626\u06C7\u064A";
  CandidateView v = view(Language::Ug, {word, word, word, word});
  v.layout = CandidateArrangement::Grid;
  v.skin.border = Color{0.0F, 1.0F, 0.0F, 1.0F};
  v.skin.accent = Color{1.0F, 0.0F, 1.0F, 1.0F};
  v.candidates[2].marker = 1;
  CandidateTextLayout layout;
  layout.cells = {LayoutRect{100, 5, 90, 32}, LayoutRect{5, 5, 90, 32}, LayoutRect{100, 45, 90, 32},
                  LayoutRect{5, 45, 90, 32}};
  layout.lines = {{word}, {word}, {word}, {word}};
  layout.line_height = 22;
  layout.paging_button = LayoutRect{5, 82, 20, 20};
  layout.width = 200;
  layout.height = 105;
  v.text_layout = layout;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  // The marker dot of cell 2 at (x + w - 3.5 - 3, y + 3), in the accent colour.
  EXPECT_TRUE(has_colour(painted->pixmap, PixelRect{183.5F, 48, 3, 3}, 255, 0, 255));
  EXPECT_FALSE(has_colour(painted->pixmap, PixelRect{100, 45, 20, 10}, 255, 0, 255));
  // The divider at the second row's top starts at 6 + (19.2 + 10) and runs W - 12 - b.
  const float start = 6.0F + 29.2F;
  EXPECT_TRUE(has_colour(painted->pixmap, PixelRect{start + 1, 45, 3, 1}, 0, 255, 0));
  EXPECT_FALSE(has_colour(painted->pixmap, PixelRect{start - 4, 45, 3, 1}, 0, 255, 0));
}

TEST_F(CandidatePainter, ANumberedFirstCandidateShowsItsNumberInABadge) {
  CandidateView v = view(Language::Zh, {"你好", "世界"});
  v.candidates.front().kind = kNumberedCandidateKind;
  v.candidates.front().number = 12;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  // "12" in the text colour from x = 10, its line box from y = 5 (two digits of 9 px at 18 px).
  EXPECT_TRUE(has_colour(painted->pixmap, PixelRect{10, 5, 18, 18}, 0, 0, 255));
  EXPECT_FALSE(has_colour(painted->pixmap, PixelRect{0, 0, 9, 5}, 0, 0, 255));
}

TEST_F(CandidatePainter, TwoPagesGiveTheExpandButtonItsGrownHitRectangleAndOnlyTheGridACollapseButton) {
  CandidateView v = view(Language::Zh, {"你好", "世界"});
  v.page_count = 2;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->expand_button.present, 1U);
  EXPECT_FALSE(painted->collapse_button);
  const PixelRect& hit = painted->expand_button.rect;
  EXPECT_GE(hit.x, 0.0F);
  EXPECT_LE(hit.x + hit.w, static_cast<float>(painted->pixmap.width()));
  EXPECT_LE(hit.y + hit.h, static_cast<float>(painted->pixmap.height()));
  v.layout = CandidateArrangement::Grid;
  const auto grid = paint_candidate_window(v, store_);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(grid->collapse_button);
}

TEST_F(CandidatePainter, WhatCannotBeDrawnGivesNone) {
  EXPECT_FALSE(paint_candidate_window(view(Language::Zh, {}), store_));
  // A layout laid out for another list.
  CandidateView stale = view(Language::Zh, {"你好", "世界"});
  const auto painted = paint_candidate_window(stale, store_);
  ASSERT_TRUE(painted);
  CandidateTextLayout three;
  three.cells = std::vector<LayoutRect>(3, LayoutRect{0, 0, 10, 10});
  three.width = 40;
  three.height = 20;
  stale.text_layout = three;
  EXPECT_FALSE(paint_candidate_window(stale, store_));
  // Wider than a picture can be.
  CandidateView wide = view(Language::Zh, {"你好"});
  CandidateTextLayout huge;
  huge.cells = {LayoutRect{0, 0, 10, 10}};
  huge.width = 6.0e8F;
  huge.height = 20;
  wide.text_layout = huge;
  EXPECT_FALSE(paint_candidate_window(wide, store_));
  // Mongolian columns without their line offsets.
  CandidateView columns = view(Language::Mvf, {"\u182A\u1820"});
  CandidateTextLayout unequal;
  unequal.cells = {LayoutRect{0, 0, 30, 60}};
  unequal.lines = {{"\u182A", "\u1820"}};
  unequal.column_tops = {{5.0F}};
  unequal.column_width = 30;
  unequal.width = 40;
  unequal.height = 70;
  columns.text_layout = unequal;
  EXPECT_FALSE(paint_candidate_window(columns, store_));
  // No font for the script.
  RecordingLog log;
  FontFolders empty;
  FontStore nothing = empty.store(log);
  EXPECT_FALSE(paint_candidate_window(view(Language::Zh, {"你好"}), nothing));
}

TEST_F(CandidatePainter, MongolianLinesTurnIntoTheirColumnsAndASuffixShowsItsCase) {
  CandidateView v = view(Language::Mvf, {"\u182A\u1820\u182A\u1820", "\u182A"});
  CandidateTextLayout layout;
  layout.cells = {LayoutRect{10, 5, 30, 80}, LayoutRect{50, 5, 30, 80}};
  layout.lines = {{"\u182A\u1820", "\u182A\u1820"}, {"\u182A"}};
  layout.column_tops = {{20.0F, 50.0F}, {20.0F}};
  layout.column_width = 30;
  layout.width = 90;
  layout.height = 90;
  layout.metrics = kDefaultLayoutMetrics;
  v.text_layout = layout;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  // Both lines of the first cell stand in its one column, one below the other.
  EXPECT_TRUE(has_colour(painted->pixmap, PixelRect{10, 25, 30, 20}, 0, 0, 255));
  EXPECT_TRUE(has_colour(painted->pixmap, PixelRect{10, 55, 30, 20}, 0, 0, 255));
}

TEST_F(CandidatePainter, AMongolianSuffixWithNothingSelectedIsLabelledWithItsCase) {
  std::string suffix = "\u202F";
  for (const char32_t c : case_suffix_forms(3).front()) append_utf8(suffix, c);
  CandidateView v = view(Language::Mvf, {suffix, "\u182A"});
  CandidateTextLayout layout;
  layout.cells = {LayoutRect{10, 5, 30, 80}, LayoutRect{50, 5, 30, 80}};
  layout.lines = {{suffix}, {"\u182A"}};
  layout.column_tops = {{30.0F}, {30.0F}};
  layout.column_width = 30;
  layout.width = 90;
  layout.height = 90;
  v.text_layout = layout;
  // Debian's digits, which tell one from another (the generated ones are all alike).
  RecordingLog log;
  FontFolders debian;
  testdata::install_every_debian_font(debian);
  FontStore store = debian.store(log);
  const auto by_case = paint_candidate_window(v, store);
  v.selected = 1;  // with a selection the suffix shows its place
  v.skin.accent_text = kIndexColour;
  const auto by_place = paint_candidate_window(v, store);
  ASSERT_TRUE(by_case && by_place);
  // The label box stands above the first line: "3" there, not "1".
  const PixelRect label{10, 5, 30, 25};
  EXPECT_TRUE(has_label(by_case->pixmap, label));
  EXPECT_TRUE(has_label(by_place->pixmap, label));
  bool differs = false;
  for (std::uint32_t y = 5; y < 30; ++y) {
    for (std::uint32_t x = 10; x < 40; ++x) differs = differs || by_case->pixmap.pixel(x, y) != by_place->pixmap.pixel(x, y);
  }
  EXPECT_TRUE(differs);
}

TEST_F(CandidatePainter, TheExpandButtonsHitRectangleIsItsSquareGrownBy3ScaledPixels) {
  CandidateView v = view(Language::Zh, {"你好", "世界"});
  v.page_count = 2;
  v.dpi = 144;
  CandidateTextLayout layout;
  layout.cells = {LayoutRect{5, 5, 40, 30}, LayoutRect{50, 5, 40, 30}};
  layout.lines = {{"你好"}, {"世界"}};
  layout.line_height = 22;
  layout.paging_button = LayoutRect{100, 2, 20, 20};
  layout.width = 124;
  layout.height = 40;
  v.text_layout = layout;
  const auto painted = paint_candidate_window(v, store_);
  ASSERT_TRUE(painted);
  // The square (150, 3, 30, 30) grown by 4.5 and clipped to the picture (186 x 60).
  EXPECT_EQ(painted->expand_button.present, 1U);
  EXPECT_EQ(painted->expand_button.rect, (PixelRect{145.5F, 0.0F, 39.0F, 37.5F}));
}

}  // namespace
}  // namespace tavn
