// SPDX-License-Identifier: Apache-2.0
// Where the emoji panel puts its header, search box, tabs and cells, how far grid and tab strip
// scroll, and the mirrored layout of a right-to-left interface.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "emoji_panel_fixture.h"
#include "gfx/emoji_panel.h"

namespace tavn {
namespace {

using testdata::emoji_view;

// Runs the real painter with the shared fonts and the test catalog and keeps only the layout half
// of its result. An empty result throws, so a test that expects a panel fails there instead of
// reading an empty optional; a test that expects no panel has to call paint_emoji_panel itself.
ToolPanelLayout layout_of(const EmojiPanelView& view) {
  auto painted = paint_emoji_panel(view, testdata::debian_store(), testdata::test_catalog());
  if (!painted) throw std::runtime_error("no emoji panel painted");
  return std::move(painted->second);
}

// The bands stack from the top, each distance rounded on its own. At 96 DPI the search box ends at
// 42 + 29 = 71; 6 px, a 1 px divider and 6 px more put the grid at 84. Tabs add 6 + 25, giving
// 115. At 144 DPI the same sum is 63 + 44 + 9 + 38 + 9 + 2 + 9 = 174.
TEST(EmojiPanelLayout, HeaderSearchAndGridBands) {
  struct Case {
    std::uint32_t dpi;
    bool tabs;
    float width, height, header, close_x, close_y, button, search_y, search_width, search_height, grid_top;
  };
  // 144 DPI: px(29) = 44 and px(1) = 2 round up, px(25) = 38.
  const Case cases[] = {
      {96, false, 420, 400, 40, 386, 8, 24, 42, 396, 29, 84},
      {96, true, 420, 400, 40, 386, 8, 24, 42, 396, 29, 115},
      {144, false, 630, 600, 60, 579, 12, 36, 63, 594, 44, 127},
      {144, true, 630, 600, 60, 579, 12, 36, 63, 594, 44, 174},
      {72, true, 420, 400, 40, 386, 8, 24, 42, 396, 29, 115},  // below 96 DPI the scale stays 1
  };
  for (const Case& c : cases) {
    EmojiPanelView view = emoji_view();
    view.dpi = c.dpi;
    view.show_tabs = c.tabs;
    const ToolPanelLayout layout = layout_of(view);
    SCOPED_TRACE(std::to_string(c.dpi) + (c.tabs ? " with tabs" : " without tabs"));
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.header_rect, (PanelRect{0, 0, c.width, c.header}));
    // The close button is the one hit area expected, 10 px in from the right edge: 420 − 10 − 24 =
    // 386. The count is asserted first because the next line indexes the list.
    ASSERT_EQ(layout.hits.size(), 1U);
    EXPECT_EQ(layout.hits[0], (PanelHit{0, {c.close_x, c.close_y, c.button, c.button}}));
    // The box is expected to be centred, so its left edge follows from the two widths: (420 − 396)
    // / 2 = 12, and 18 at 144 DPI.
    const float margin = (c.width - c.search_width) / 2;
    EXPECT_EQ(layout.search_rect, (PanelRect{margin, c.search_y, c.search_width, c.search_height}));
    EXPECT_EQ(layout.list_rect, (PanelRect{0, c.grid_top, c.width, c.height - c.grid_top}));
    EXPECT_EQ(layout.tab_rects.size(), c.tabs ? view.tabs.size() : 0U);
    EXPECT_TRUE(layout.row_actions.empty());
  }
}

// x rounded from an exact value: when that lies on a half, float error may tip it either way.
void expect_rounded(float actual, float exact, std::uint64_t index) {
  // At 144 DPI with ten columns, the third cell's exact x is 2 · 62.4 + 11.7 = 136.5, so both 136
  // and 137 are accepted. Away from a half only the rounded value passes: 41.6 + 7.8 = 49.4 must
  // give 49.
  if (std::abs(exact - std::floor(exact) - 0.5F) < 0.01F) {
    EXPECT_TRUE(actual == std::floor(exact) || actual == std::ceil(exact)) << index << ": " << actual;
  } else {
    EXPECT_EQ(actual, std::round(exact)) << index;
  }
}

// V in the cases is the width left for one column: the panel less 6 px at each side and 8 px
// between columns, all scaled. Ten columns at 96 DPI give (420 − 12 − 72) / 10 = 33.6, hence a
// pitch of 41.6 and, for a cell of 30, a first x of 6 + 3.6 / 2 = 7.8.
TEST(EmojiPanelLayout, CellColumnsAndRows) {
  struct Case {
    std::uint64_t columns;
    std::uint32_t dpi;
    float cell_width, cell_height;
    // The pitch stays fractional and only the finished x is rounded, so rounding errors do not add
    // up along a row.
    float column_pitch, first_x;  // cell x = round(column · pitch + first_x)
    float row_pitch, first_y;     // from the grid's top
  };
  const Case cases[] = {
      // V = 33.6: cells px(30) wide, centred in their column.
      {10, 96, 30, 30, 41.6F, 7.8F, 32, 6},
      // Kaomoji: V = 96, cells as wide as the column.
      {4, 96, 96, 30, 104, 6, 32, 6},
      // V = 360 / 7 = 51.43 is floored; with 8 columns V = 44 and cells are px(30).
      {7, 96, 51, 30, 8 + 360.0F / 7, 6 + (360.0F / 7 - 51) / 2, 32, 6},
      {8, 96, 30, 30, 52, 13, 32, 6},
      // One column; 0 columns lay out as one.
      {1, 96, 408, 30, 0, 6, 32, 6},
      {0, 96, 408, 30, 0, 6, 32, 6},
      // V = (630 − 18 − 108) / 10 = 50.4, cells px(30) = 45 wide; rows px(30) + px(2) = 48 apart.
      {10, 144, 45, 45, 62.4F, 9 + 2.7F, 48, 9},
  };
  for (const Case& c : cases) {
    EmojiPanelView view = emoji_view(23);
    view.columns = c.columns;
    view.dpi = c.dpi;
    const ToolPanelLayout layout = layout_of(view);
    SCOPED_TRACE(std::to_string(c.columns) + " columns at " + std::to_string(c.dpi));
    ASSERT_EQ(layout.item_rects.size(), 23U);
    // The same substitution the layout makes for 0 columns; without it the row and column
    // arithmetic below would divide by zero.
    const std::uint64_t columns = std::max<std::uint64_t>(c.columns, 1);
    const float grid_top = layout.list_rect->y;
    const float grid_bottom = grid_top + layout.list_rect->height;
    std::size_t whole = 0;
    for (std::uint64_t i = 0; i < 23; ++i) {
      const float y = grid_top + static_cast<float>(i / columns) * c.row_pitch + c.first_y;
      if (y + c.cell_height > grid_bottom) continue;  // clipped: another test's business
      ++whole;
      const PanelRect& r = layout.item_rects[i];
      expect_rounded(r.x, static_cast<float>(i % columns) * c.column_pitch + c.first_x, i);
      EXPECT_EQ(r.y, y) << i;
      EXPECT_EQ(r.width, c.cell_width) << i;
      EXPECT_EQ(r.height, c.cell_height) << i;
    }
    // Keeps the loop from passing by skipping everything. The sparsest cases, with one column,
    // still have 8 whole rows: the eighth ends at 7 · 32 + 6 + 30 = 260, inside a grid 285 high.
    EXPECT_GE(whole, 5U);
  }
  // Compares the complete layouts, not just the cells, so 0 columns may differ from one column in
  // no field.
  EmojiPanelView none = emoji_view();
  none.columns = 0;
  EmojiPanelView one = emoji_view();
  one.columns = 1;
  EXPECT_EQ(layout_of(none), layout_of(one));
}

TEST(EmojiPanelLayout, GridScrollAndRevealingTheSelectedCell) {
  // 200 cells in 10 columns: 20 rows 32 apart, content 638 high in a grid of 400 − 115 = 285, so
  // max_scroll = 638 + 12 − 285 = 365.
  struct Case {
    std::string_view what;
    std::size_t cells;
    bool reveal;
    std::uint64_t selected;
    float requested, scroll, max_scroll;
  };
  // Revealing moves the grid no further than needed. Cell 45 is in row 4, above the view, so the
  // scroll becomes 4 · 32 = 128 and keeps the 6 px over the row. Cell 80 is in row 8 and ends at
  // 256 + 6 + 30 = 292; with 6 px under it the scroll must be at least 298 − 285 = 13, so 10 is
  // not enough.
  const Case cases[] = {
      {"last cell revealed from the top", 200, true, 199, 0, 365, 365},
      {"an index past the end reveals the last cell", 200, true, 5000, 0, 365, 365},
      {"a cell above the view scrolls to its row", 200, true, 45, 300, 128, 365},
      {"a cell below the view shows 6 px under it", 200, true, 100, 0, 320 + 12 + 30 - 285, 365},
      {"a visible cell leaves the scroll", 200, true, 55, 100, 100, 365},
      {"a cell showing with less than 6 px under it", 200, true, 80, 10, 256 + 12 + 30 - 285, 365},
      {"the last row revealed from beyond the end stops at max_scroll", 200, true, 199, 9000, 365, 365},
      {"without reveal a scroll above 0 … max_scroll is clamped", 200, false, 199, 9000, 365, 365},
      {"without reveal a negative scroll gives 0", 200, false, 199, -50, 0, 365},
      {"a scroll that is not a number gives 0", 200, false, 0, std::nanf(""), 0, 365},
      {"cells that fit do not scroll", 30, true, 29, 40, 0, 0},
      {"no cells", 0, true, 0, 40, 0, 0},
  };
  for (const Case& c : cases) {
    EmojiPanelView view = emoji_view(c.cells);
    view.reveal_selected = c.reveal;
    view.selected = c.selected;
    view.scroll = c.requested;
    const ToolPanelLayout layout = layout_of(view);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layout.scroll, c.scroll);
    EXPECT_EQ(layout.max_scroll, c.max_scroll);
    ASSERT_EQ(layout.item_rects.size(), c.cells);
    // Without reveal the selected cell may lie anywhere, and with no cells the index below would
    // wrap around at cells − 1.
    if (c.cells == 0 || !c.reveal) continue;
    // The revealed cell lies whole in the grid, 6 px clear of its bottom.
    const PanelRect& cell = layout.item_rects[std::min<std::uint64_t>(c.selected, c.cells - 1)];
    // A cell cut by the grid's edge is reported with a smaller height, so the full 30 shows that
    // nothing of it was clipped.
    EXPECT_EQ(cell.height, 30);
    EXPECT_LE(cell.y + cell.height + 6, layout.list_rect->y + layout.list_rect->height);
    EXPECT_GE(cell.y, layout.list_rect->y);
  }
}

TEST(EmojiPanelLayout, CellsAreClippedToTheGrid) {
  EmojiPanelView view = emoji_view(200);
  view.scroll = 20;  // row 0 (6 … 36) shows its last 16 px, row 9 (294 … 324) its first 11 px
  const ToolPanelLayout layout = layout_of(view);
  const float top = layout.list_rect->y;
  const float bottom = top + layout.list_rect->height;
  // Scrolled by 20, row 0 runs from −14 to 16 relative to the grid. Its rectangle starts at the
  // grid's top and keeps the 16 px that show, so a hit test on it cannot reach into the tabs.
  EXPECT_EQ(layout.item_rects[0], (PanelRect{8, top, 30, 16}));
  EXPECT_EQ(layout.item_rects[90], (PanelRect{8, 294 - 20 + top, 30, bottom - (294 - 20 + top)}));
  EXPECT_EQ(layout.item_rects[100], kHiddenPanelRect);  // 326 − 20 = 306 lies below 285
  view.scroll = 36;                                     // row 0 ends exactly at the grid's top
  // Nothing of the row is left at 36 − 36 = 0, and the result is the hidden rectangle, not one of
  // zero height at the edge.
  EXPECT_EQ(layout_of(view).item_rects[0], kHiddenPanelRect);
}

TEST(EmojiPanelLayout, TabStripWidthsAndScroll) {
  FontStore& fonts = testdata::debian_store();
  const CatalogEmojiSet catalog = testdata::test_catalog();
  // Works out a tab's width independently of the layout: the label at its base size, at least 15
  // px, plus 7 px of padding on both sides. The padding is rounded by itself and the sum is
  // rounded up.
  const auto tab_width = [&](std::string_view label, float s) {
    const float text = emoji_text_width(fonts, label, emoji_base_size(label, catalog) * s, catalog);
    return std::ceil(std::max(text, 15 * s) + 2 * std::round(7 * s));
  };
  // A label no font has measures 0 and gets the narrowest tab.
  EXPECT_EQ(tab_width(testdata::kGlyphless, 1), 29);
  // The order of rounding shows here: 15 · 1.5 = 22.5, plus twice round(10.5) = 11, is 44.5,
  // rounded up to 45.
  EXPECT_EQ(tab_width(testdata::kGlyphless, 1.5F), 45);

  struct Case {
    std::string_view what;
    std::size_t tabs;
    std::uint32_t dpi;
    float requested;
  };
  const Case cases[] = {
      {"narrow strip, scroll asked", 4, 96, 50},
      {"narrow strip, negative scroll", 4, 96, -20},
      {"wide strip, no scroll", 40, 96, 0},
      {"wide strip, middle", 40, 96, 300},
      {"wide strip, past the end", 40, 96, 1e6F},
      {"wide strip at 144 DPI", 40, 144, 250},
      {"no tabs", 0, 96, 30},
  };
  for (const Case& c : cases) {
    EmojiPanelView view = emoji_view();
    view.dpi = c.dpi;
    view.tab_scroll = c.requested;
    const std::string_view pool[] = {testdata::kGrinning, "#", testdata::kFamily, "AB", testdata::kGlyphless};
    view.tabs.clear();
    for (std::size_t i = 0; i < c.tabs; ++i) view.tabs.emplace_back(pool[i % 5]);
    const ToolPanelLayout layout = layout_of(view);
    SCOPED_TRACE(c.what);
    const float s = static_cast<float>(c.dpi) / 96;
    const float width = static_cast<float>(layout.width);
    float x = std::round(10 * s);
    std::vector<float> lefts;
    for (const std::string& label : view.tabs) {
      // The left edge is stored before x moves on to the next tab, so lefts holds unscrolled
      // positions.
      lefts.push_back(x);
      x += tab_width(label, s) + std::round(2 * s);
    }
    // The loop leaves a gap behind the last tab, which is exchanged for the 10 px end margin. A
    // single 29 px tab at 96 DPI gives 41 − 2 + 10 = 49.
    const float strip = c.tabs == 0 ? 0 : x - std::round(2 * s) + std::round(10 * s);
    const float max_scroll = std::max(strip - width, 0.0F);
    // Confirms that the four-tab strip really fits, so that the requested scrolls of 50 and −20
    // both have to end at 0.
    if (c.tabs == 4) {
      EXPECT_EQ(max_scroll, 0);
    }
    EXPECT_EQ(layout.tab_max_scroll, max_scroll);
    EXPECT_EQ(layout.tab_scroll, std::clamp(c.requested, 0.0F, max_scroll));
    ASSERT_EQ(layout.tab_rects.size(), c.tabs);
    const float top = layout.search_rect->y + layout.search_rect->height + std::round(6 * s);
    for (std::size_t i = 0; i < c.tabs; ++i) {
      // Uses the scroll the layout reports, already checked against the clamped request, since the
      // requested one may lie out of range.
      const float left = lefts[i] - layout.tab_scroll;
      const float w = tab_width(view.tabs[i], s);
      // Both comparisons are strict: a tab that merely touches an edge of the panel counts as
      // hidden. One that shows in part keeps its full width, even with a negative left, unlike the
      // cells, which are cut to the grid.
      const bool visible = left + w > 0 && left < width;
      const PanelRect expected = visible ? PanelRect{left, top, w, std::round(25 * s)} : kHiddenPanelRect;
      EXPECT_EQ(layout.tab_rects[i], expected) << i;
    }
  }
}

// Both layouts come from one view in which only rtl changes, so every difference is due to the
// direction. Forty tabs and 200 cells leave enough to scroll for hidden, partly visible and whole
// rectangles to occur.
TEST(EmojiPanelLayout, RightToLeftMirrorsAboutTheWidth) {
  for (const std::uint32_t dpi : {96U, 144U}) {
    EmojiPanelView view = emoji_view(200);
    view.tabs.assign(40, std::string(testdata::kGrinning));
    view.tab_scroll = 120;  // the first tabs are scrolled out
    view.scroll = 100;      // so are the first rows
    view.dpi = dpi;
    const ToolPanelLayout ltr = layout_of(view);
    view.rtl = true;
    const ToolPanelLayout rtl = layout_of(view);
    SCOPED_TRACE(dpi);
    const float w = static_cast<float>(ltr.width);
    // Reflects a rectangle by its far edge: the close button at 386, 24 wide, goes to 420 − 386 −
    // 24 = 10. A hidden rectangle has no place to reflect and must come back unchanged.
    const auto mirror = [w](PanelRect r) {
      return r.width > 0 ? PanelRect{w - r.x - r.width, r.y, r.width, r.height} : r;
    };
    ASSERT_EQ(rtl.tab_rects.size(), ltr.tab_rects.size());
    for (std::size_t i = 0; i < ltr.tab_rects.size(); ++i) EXPECT_EQ(rtl.tab_rects[i], mirror(ltr.tab_rects[i])) << i;
    ASSERT_EQ(rtl.item_rects.size(), ltr.item_rects.size());
    for (std::size_t i = 0; i < ltr.item_rects.size(); ++i)
      EXPECT_EQ(rtl.item_rects[i], mirror(ltr.item_rects[i])) << i;
    // Makes sure the comparison above covered hidden rectangles too. Row 0 ends at 36, or at 54 at
    // 144 DPI, both less than the scroll of 100.
    EXPECT_EQ(ltr.tab_rects[0], kHiddenPanelRect);
    EXPECT_EQ(ltr.item_rects[0], kHiddenPanelRect);
    ASSERT_EQ(rtl.hits.size(), 1U);
    EXPECT_EQ(rtl.hits[0].rect, mirror(ltr.hits[0].rect));
    EXPECT_EQ(rtl.hits[0].rect.x, std::round(10 * dpi / 96.0F));  // the close button at the left
    EXPECT_EQ(rtl.search_rect, mirror(*ltr.search_rect));
    EXPECT_EQ(rtl.header_rect, mirror(*ltr.header_rect));
    EXPECT_EQ(rtl.list_rect, mirror(*ltr.list_rect));
    // Scroll values are not mirrored. With the same tab_scroll the strip moves away from the right
    // edge as far as it otherwise does from the left.
    EXPECT_EQ(rtl.scroll, ltr.scroll);
    EXPECT_EQ(rtl.tab_scroll, ltr.tab_scroll);
  }
}

// Both sizes must be refused with an empty result, by different limits. At 4 000 000 000 DPI the
// width alone would be about 17.5 thousand million pixels; in the second case the width passes and
// the product with the height, some 2.7 · 10^17 pixels, does not.
TEST(EmojiPanelLayout, APanelTooWideForAPixmapPaintsNothing) {
  EmojiPanelView view = emoji_view();
  view.dpi = 4'000'000'000U;  // W = px(420) far above 0x1FFFFFFF
  EXPECT_FALSE(paint_emoji_panel(view, testdata::debian_store(), testdata::test_catalog()));
  view.dpi = 122'700'000U;  // W = 536 830 625 fits a row, but not the memory of W × H pixels
  EXPECT_FALSE(paint_emoji_panel(view, testdata::debian_store(), testdata::test_catalog()));
}

}  // namespace
}  // namespace tavn
