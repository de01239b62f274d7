// SPDX-License-Identifier: Apache-2.0
// The phrase and clipboard panels' geometry over the generated fonts (Latin 0.5 em, a space a
// quarter em): the card and margin by DPI, row text wrapped and cut, scrolling and revealing the
// selection, the selected row's actions, the buttons' hits, and right-to-left mirroring.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "gfx/tool_panel.h"
#include "tool_pane_fixture.h"

namespace tavn {
namespace {

constexpr float kTextSize = 12.5F;  // the row text at 96 DPI
constexpr float kRowTextWidth = 342.0F;  // 380 − 4 · 8 − 6, no pin, actions or badge

// The trailing underscore keeps the fixture's name apart from ToolPanelGeometry, the type that
// lay_out returns. Tests build a view with view_of and plain, adjust its fields, then either lay
// out the whole panel or call wrap to check the line breaking alone.
class ToolPanelGeometry_ : public testdata::GeneratedFontStore {
 protected:
  static ToolPanelView view_of(std::vector<ToolPanelRow> rows, std::uint32_t dpi = 96) {
    ToolPanelView view;
    view.title = "Phrases";
    view.rows = std::move(rows);
    view.dpi = dpi;
    // This index is past the end of any list built here, so no row counts as selected until a test
    // sets one.
    view.selected = UINT64_MAX;
    return view;
  }
  static ToolPanelRow plain(std::string text) {
    ToolPanelRow row;
    row.text = std::move(text);
    return row;
  }
  ToolPanelGeometry lay_out(const ToolPanelView& view) { return lay_out_tool_panel(view, store_); }
  std::vector<std::string> wrap(std::string_view text, float width = kRowTextWidth) {
    return wrap_panel_row_text(store_, text, kTextSize, width);
  }
};

TEST_F(ToolPanelGeometry_, TheCardAndItsShadowMarginFollowTheDpi) {
  const struct {
    std::uint32_t dpi;
    float margin;
    std::uint32_t width;
    std::uint32_t height;
  } cases[] = {{48, 3, 386, 366}, {96, 5, 390, 370}, {144, 7, 584, 554}};
  // The picture is the scaled 380 × 360 card plus the margin on both sides. At 144 DPI that is 570
  // + 2 · 7 = 584 by 540 + 2 · 7 = 554. At 48 DPI the card keeps its full size and only the margin
  // shrinks, giving 380 + 2 · 3 = 386.
  for (const auto& c : cases) {
    const ToolPanelGeometry g = lay_out(view_of({}, c.dpi));
    EXPECT_EQ(g.margin, c.margin) << c.dpi;
    EXPECT_EQ(g.layout.width, c.width) << c.dpi;
    EXPECT_EQ(g.layout.height, c.height) << c.dpi;
  }
}

TEST_F(ToolPanelGeometry_, NoRowsLeaveNothingToHitButTheCloseButtonFirst) {
  ToolPanelView view = view_of({});
  view.header_buttons = {1, 2};
  const ToolPanelLayout layout = lay_out(view).layout;
  EXPECT_TRUE(layout.item_rects.empty());
  EXPECT_TRUE(layout.row_actions.empty());
  EXPECT_EQ(layout.max_scroll, 0.0F);
  ASSERT_EQ(layout.hits.size(), 3U);
  // Hit 0 is the close button. Its left edge is at 351, and the header buttons follow leftwards
  // from there, the last one given coming first: a 6-pixel gap puts button 2 at 321, then a
  // 2-pixel gap puts button 1 at 295.
  EXPECT_EQ(layout.hits[0], (PanelHit{0, {5 + 380 - 10 - 24, 5 + 8, 24, 24}}));
  EXPECT_EQ(layout.hits[1], (PanelHit{2, {351 - 6 - 24, 13, 24, 24}})) << "the last entry next to the close button";
  EXPECT_EQ(layout.hits[2], (PanelHit{1, {321 - 2 - 24, 13, 24, 24}}));
  EXPECT_EQ(layout.header_rect, (PanelRect{5, 5, 380, 40}));
  EXPECT_EQ(layout.list_rect, (PanelRect{5, 45, 380, 320}));
}

TEST_F(ToolPanelGeometry_, RowTextIsWrappedIntoAtMostTwoLinesAndCut) {
  const std::string five_lines = [] {
    std::string words;
    // At 12.5 a word is 43.75 wide and a space 3.125, so seven words and six spaces take 325. An
    // eighth word would need 371.875, over 342, while the 6.25 of "…" still fits; that is why the
    // second line keeps all seven words.
    for (int i = 0; i < 5 * 7; ++i) words += "abcdefg ";  // seven 7-letter words fill a line of 342 px
    return words;
  }();
  const std::string long_word(100, 'w');
  const struct {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"line breaks are shown, the trailing space trimmed", "a\r\nb\n", kRowTextWidth, {"a \u23CE b \u23CE"}},
      {"five lines keep two, the second cut", five_lines, kRowTextWidth,
       {"abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg",
        "abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg abcdefg\u2026"}},
      {"not even one character fits", "abc", 1.0F, {"\u2026"}},
      {"white space only", " \t  ", kRowTextWidth, {}},
      {"a line break alone still shows", " \r\n ", kRowTextWidth, {"\u23CE"}},
      {"CJK breaks after every character", "你好世界", 2.0F * kTextSize + 1.0F, {"你好", "世界"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.what;

  // A word wider than the row stays whole on its one line, then is cut to the longest prefix
  // that fits with "…".
  const std::vector<std::string> cut = wrap(long_word);
  // Both assertions must stop the test on failure: the next lines index cut[0] and subtract the
  // length of "…" from an unsigned size.
  ASSERT_EQ(cut.size(), 1U);
  ASSERT_TRUE(cut[0].ends_with("\u2026"));
  const std::size_t kept = cut[0].size() - std::string_view("\u2026").size();
  EXPECT_EQ(cut[0].substr(0, kept), std::string(kept, 'w'));
  // Each "w" and the "…" are 6.25 wide, so 53 letters with the ellipsis take 337.5 and fit, while
  // one more letter makes 343.75 and does not. The two checks together pin down the longest
  // prefix.
  EXPECT_LE(text_advance(store_, cut[0], kTextSize, 0), kRowTextWidth);
  EXPECT_GT(text_advance(store_, "w" + cut[0], kTextSize, 0), kRowTextWidth);
}

TEST_F(ToolPanelGeometry_, RowHeightsCountLinesSecondLineAndPadding) {
  // Each 60-letter word is 375 wide, more than the 342 available, so the third row breaks at the
  // space into two lines, each cut to fit.
  ToolPanelView view = view_of({plain("one"), plain(" "), plain(std::string(60, 'x') + " " + std::string(60, 'y'))});
  ToolPanelGeometry g = lay_out(view);
  // A row is the larger of its 16-pixel line and the 17-pixel minimum, plus 12 of padding, so 29.
  // The next row starts 2 pixels further on, at 31.
  EXPECT_EQ(g.rows[0].height, 17 + 12) << "one line is below the minimum content";
  EXPECT_EQ(g.rows[1].text_height, 16) << "white space shows one empty line";
  EXPECT_EQ(g.rows[2].height, 32 + 12);
  EXPECT_EQ(g.offsets[1], 29 + 2);
  view.two_line_rows = true;
  g = lay_out(view);
  // The second line's 14 pixels lift the content to 30, above the minimum, so the 17 no longer
  // matters.
  EXPECT_EQ(g.rows[0].height, 16 + 14 + 12);
}

TEST_F(ToolPanelGeometry_, ATraditionalMongolianPhraseIsOneBlockNeverWrappedOrCut) {
  const std::string mongolian = "\u182E\u1823\u1829\u182D\u1823\u182F \u182A\u1822\u1834\u1822\u182D";
  const MeasuredPanelRow row = lay_out(view_of({plain(mongolian + " " + mongolian + " " + mongolian)})).rows[0];
  ASSERT_TRUE(row.block);
  EXPECT_TRUE(row.lines.empty());
  const ToolPanelText expected = tool_panel_text(store_, mongolian + " " + mongolian + " " + mongolian, 15, 84, 1);
  EXPECT_EQ(*row.block, expected);
  // The block's widest extent sets the row's height, in place of a count of 16-pixel lines.
  EXPECT_EQ(row.text_height, expected.widest);
  EXPECT_EQ(row.height, std::max(expected.widest, 17.0F) + 12);
  for (const ToolPanelTextLine& line : row.block->lines) EXPECT_EQ(line.text.find("\u2026"), std::string::npos);
}

TEST_F(ToolPanelGeometry_, PinActionsAndBadgeNarrowTheText) {
  ToolPanelRow row = plain("x");
  row.pinned = true;
  row.actions = {RowActionKind::Unpin, RowActionKind::Edit, RowActionKind::Delete};
  row.badge = "ab";  // 2 · 5 + 10 = 20
  const MeasuredPanelRow measured = lay_out(view_of({row})).rows[0];
  EXPECT_EQ(measured.pin_area, 15);
  // Three 16-pixel icons and two 6-pixel gaps make 60. The space is taken although this row is not
  // selected, so selecting it does not change the text's width.
  EXPECT_EQ(measured.action_width, 60);
  EXPECT_EQ(measured.badge_width, 20);
  // The last 26 is the 20-pixel badge and a 6-pixel gap, which leaves 241 for the text.
  EXPECT_EQ(measured.text_width, 380 - 32 - 15 - 60 - 6 - 26);
}

TEST_F(ToolPanelGeometry_, ScrollIsClampedAndRevealingASelectedRowBelowBringsItsBottomIn) {
  std::vector<ToolPanelRow> rows(30, plain("row"));  // 29 px each, 2 apart
  ToolPanelView view = view_of(rows);
  // The rows and gaps take 928 and 8 pixels follow the last row, so the content is 936 and the
  // furthest scroll is 936 − 320 = 616.
  const float content = 30 * 29 + 29 * 2 + 8;
  view.scroll = -50;
  EXPECT_EQ(lay_out(view).layout.scroll, 0.0F);
  // Every ordered comparison with NaN is false, so a plain clamp would let it through.
  view.scroll = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(lay_out(view).layout.scroll, 0.0F) << "not a number: the top";
  view.scroll = 1e6F;
  EXPECT_EQ(lay_out(view).layout.scroll, content - 320);
  EXPECT_EQ(lay_out(view).layout.max_scroll, content - 320);

  view.scroll = 0;
  view.selected = 20;
  view.reveal_selected = true;
  const ToolPanelGeometry g = lay_out(view);
  // Row 20 starts at 620 and ends at 649, so a scroll of 329 puts its bottom exactly on the bottom
  // of the list.
  EXPECT_EQ(g.layout.scroll, 20 * 31 + 29 - 320.0F);
  EXPECT_EQ(g.layout.item_rects[20].y + g.layout.item_rects[20].height, 45 + 320.0F);
  view.selected = 10;
  view.scroll = 400;
  EXPECT_EQ(lay_out(view).layout.scroll, 10 * 31) << "a row above the view comes to its top";
}

TEST_F(ToolPanelGeometry_, RowsOutsideTheViewAreHiddenAndTheSelectedRowsActionsNeedRoom) {
  ToolPanelRow row = plain("row");
  row.actions = {RowActionKind::Pin, RowActionKind::Edit, RowActionKind::Delete};
  ToolPanelView view = view_of(std::vector<ToolPanelRow>(30, row));
  view.selected = 1;
  view.scroll = 0;
  ToolPanelLayout layout = lay_out(view).layout;
  ASSERT_EQ(layout.row_actions.size(), 3U);
  // Row 1 starts at 45 + 31 = 76; the 16-pixel icon has 7 pixels above it and 6 below in the
  // 29-pixel row.
  EXPECT_EQ(layout.row_actions[2], (PanelRowAction{1, 3, {5 + 380 - 16 - 16, 45 + 31 + 7, 16, 16}}));
  EXPECT_EQ(layout.row_actions[0].rect.x, 5 + 380 - 16 - 60);
  // A hidden row still has its entry, so item_rects can be indexed by row number.
  EXPECT_EQ(layout.item_rects[29], kHiddenPanelRect);

  view.scroll = 31 + 10;  // the row's top 10 px above the view: its icons are cut
  layout = lay_out(view).layout;
  EXPECT_GT(layout.item_rects[1].width, 0.0F);
  EXPECT_EQ(layout.item_rects[1].y, 45.0F);
  // The icons begin 7 pixels into the row, 3 above the list's top at this scroll. They are left
  // out entirely, while the row itself is clipped and stays.
  EXPECT_TRUE(layout.row_actions.empty());
}

TEST_F(ToolPanelGeometry_, FooterButtonsAreSizedByTheirLabelsAndPlacedFromTheRight) {
  ToolPanelView view = view_of({});
  view.footer_buttons = {{4, "Clear"}, {5, "清空剪贴板"}};
  const ToolPanelGeometry g = lay_out(view);
  ASSERT_EQ(g.layout.hits.size(), 3U);
  // Both labels have five characters, but the Chinese ones are twice as wide. The last button
  // given is again the rightmost.
  EXPECT_EQ(g.layout.hits[1], (PanelHit{5, {5 + 380 - 12 - 71, 5 + 360 - 10 - 20, 71, 20}}));
  EXPECT_EQ(g.layout.hits[2], (PanelHit{4, {5 + 380 - 12 - 71 - 8 - 47, 335, 47, 20}}));
  // Footer buttons take a 36-pixel strip from the list, leaving 284 instead of 320.
  EXPECT_EQ(g.viewport_height, 360 - 40 - 36);
}

TEST_F(ToolPanelGeometry_, RightToLeftMirrorsTheHitsAndRows) {
  ToolPanelView view = view_of({plain("row")});
  view.rtl = true;
  view.header_buttons = {1};
  const ToolPanelLayout layout = lay_out(view).layout;
  // Mirroring maps x to 390 − x − width over the whole picture, margins included: the close button
  // goes from 351 to 390 − 351 − 24 = 15.
  EXPECT_EQ(layout.hits[0].rect.x, 5 + 10) << "the close button at the left";
  EXPECT_EQ(layout.hits[1].rect.x, 15 + 24 + 6);
  // The row has equal space on both sides, so its mirrored x is 13, the same as from left to
  // right.
  EXPECT_EQ(layout.item_rects[0].x, 390 - 13 - 364);
  EXPECT_EQ(layout.header_rect->x, 5);
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

class ToolPanelRowCache_ : public testdata::GeneratedFontStore {};

// Row heights stand in for the measurement when a cached layout is compared with a fresh one.
std::vector<float> heights(const ToolPanelGeometry& g) {
  std::vector<float> out;
  for (const MeasuredPanelRow& row : g.rows) out.push_back(row.height);
  return out;
}

TEST_F(ToolPanelRowCache_, UnchangedRowsAreReusedAndAChangedRowOrScaleIsMeasuredAgain) {
  const std::string two_lines = std::string(60, 'x') + " " + std::string(60, 'y');
  ToolPanelView view;
  view.selected = 0;
  for (const char* text : {"one", "two", "three"}) {
    ToolPanelRow row;
    row.text = text;
    view.rows.push_back(row);
  }
  ToolPanelRowCache cache;
  // The caller owns the cache and passes the same one to each layout. Every later step changes the
  // view, then compares the cached result with a layout made without a cache, so a stale entry
  // shows up as a difference.
  const ToolPanelGeometry first = lay_out_tool_panel(view, store_, &cache);
  EXPECT_EQ(heights(first), heights(lay_out_tool_panel(view, store_)));
  ASSERT_EQ(cache.rows.size(), 3U);

  // Another selection measures nothing again; the layout is the same as one made afresh.
  view.selected = 2;
  EXPECT_EQ(lay_out_tool_panel(view, store_, &cache).layout, lay_out_tool_panel(view, store_).layout);

  // A row whose text changed wraps again.
  view.rows[1].text = two_lines;
  const ToolPanelGeometry changed = lay_out_tool_panel(view, store_, &cache);
  EXPECT_EQ(changed.rows[1].lines.size(), 2U);
  EXPECT_EQ(heights(changed), heights(lay_out_tool_panel(view, store_)));

  // Another DPI, another row shape: measured anew.
  view.dpi = 144;
  // No text changed here, so only the scale can tell the cache that its stored heights are out of
  // date.
  EXPECT_EQ(heights(lay_out_tool_panel(view, store_, &cache)), heights(lay_out_tool_panel(view, store_)));
  view.two_line_rows = true;
  EXPECT_EQ(heights(lay_out_tool_panel(view, store_, &cache)), heights(lay_out_tool_panel(view, store_)));
  // Fewer rows: the cache holds just those.
  view.rows.pop_back();
  (void)lay_out_tool_panel(view, store_, &cache);
  EXPECT_EQ(cache.rows.size(), 2U);
}

}  // namespace
}  // namespace tavn
