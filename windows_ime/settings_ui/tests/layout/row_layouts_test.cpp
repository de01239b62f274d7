// SPDX-License-Identifier: Apache-2.0
#include "layout/row_layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/text_shaping.h"
#include "layout/text_fitting.h"
#include "row_layout_fonts.h"

namespace tavn::settings_layout {
namespace {

using settings_model::PackButton;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::RowButton;
using settings_model::RowKindId;
using testing_fonts::DebianFontsTest;
using testing_fonts::EmptyFontsTest;
using testing_fonts::kMongolian;
using testing_fonts::kMongolianLetter;
using Lines = std::vector<std::vector<std::size_t>>;

// Checks the arithmetic that sizes and places the parts of a settings row: wrapped chips and
// buttons, dropdowns, key caps, fixed heights, label blocks and the tip icon. The RowLayoutsTest
// cases run on a store that shapes no text, so widths fall back to per-character estimates and the
// expected numbers can be worked out by hand. Two cases on Debian's fonts check the other path,
// where shaped widths are used. The flow tests go from plain item sizes to lines of indices, and
// then to hit items appended to a PageLayout.
std::vector<ItemSize> equal_items(std::size_t count, float width) { return std::vector<ItemSize>(count, {width, 10}); }

// The default action gives a plain button. The row button test passes SignIn instead, which widens
// the padding from 2 × 12 to 2 × 14.
RowButton button(std::string label, RowActionKind action = RowActionKind::CopyRuntimeInfo) {
  return RowButton{std::move(label), RowAction(action), true};
}

class RowLayoutsTest : public EmptyFontsTest {};

// The worked numbers of the other tests on fonts_ rest on this one. Shaping answers 0, so
// text_width falls back to 0.7 of the size per Latin letter: 3 × 0.7 × 10 = 21. If the store ever
// drew a glyph, those figures would change with the font.
TEST_F(RowLayoutsTest, TheEmptyStoreShapesNothingSoEveryFigureIsTheEstimate) {
  EXPECT_EQ(text_advance(fonts_, "abc", 10, 0), 0.0F);
  EXPECT_FLOAT_EQ(text_width(fonts_, "abc", 10, 0), 21.0F);
}

// Flowing and balancing.

TEST(FlowRowsTest, FillsLinesGreedilyAndAnItemThatExactlyFitsJoins) {
  // 10 + 2 + 10 + 2 + 10 = 34 fits a width of 34 exactly; the fourth item starts a line.
  EXPECT_EQ(flow_rows(equal_items(4, 10), 34, 2), (Lines{{0, 1, 2}, {3}}));
  // No items give no lines at all, not one empty line.
  EXPECT_EQ(flow_rows({}, 34, 2), Lines{});
}

// An item wider than the line is still placed, alone, so no index is lost and the loop cannot
// stall on it. The widths stay 30, 25 and 40; flowing decides only where lines break.
TEST(FlowRowsTest, AWidthBelowEveryItemPutsEachOnALineOfItsOwn) {
  const std::vector<ItemSize> sizes{{30, 10}, {25, 10}, {40, 10}};
  EXPECT_EQ(flow_rows(sizes, 20, 2), (Lines{{0}, {1}, {2}}));
}

TEST(BalanceRowsTest, FiveEqualChipsThatFlowFourAndOneComeOutThreeAndTwo) {
  const std::vector<ItemSize> chips = equal_items(5, 10);
  // The uneven greedy result is asserted first, because without it there would be nothing to
  // balance. Four chips take 4 × 10 + 3 × 2 = 46 of 50 and a fifth would need 58. Balanced, the
  // lines are 34 and 22 wide.
  ASSERT_EQ(flow_rows(chips, 50, 2), (Lines{{0, 1, 2, 3}, {4}}));
  EXPECT_EQ(balance_rows(chips, 50, 2), (Lines{{0, 1, 2}, {3, 4}}));
}

TEST(BalanceRowsTest, ChipsOnOneLineStayAsTheyAre) {
  EXPECT_EQ(balance_rows(equal_items(3, 10), 100, 2), (Lines{{0, 1, 2}}));
  EXPECT_EQ(balance_rows({}, 100, 2), Lines{});
}

TEST(BalanceRowsTest, NeverAddsALine) {
  // Seven uneven chips: balancing evens the lines out but keeps their number.
  const std::vector<ItemSize> chips{{30, 10}, {12, 10}, {45, 10}, {20, 10}, {33, 10}, {8, 10}, {27, 10}};
  // Greedy flow gives three lines: 30 + 2 + 12 = 44, as adding 45 would make 91 and miss 90 by
  // one; then 45 + 2 + 20 = 67; then 33 + 2 + 8 + 2 + 27 = 72.
  const Lines greedy = flow_rows(chips, 90, 2);
  const Lines balanced = balance_rows(chips, 90, 2);
  EXPECT_EQ(balanced.size(), greedy.size());
  std::vector<std::size_t> order;
  // Joining the lines again shows that balancing moves only the breaks: no chip is dropped,
  // repeated or put out of order.
  for (const auto& line : balanced) order.insert(order.end(), line.begin(), line.end());
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
}

class FlowItemsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this starts without items. That matters
  // because flow_items appends, and the tests read items by absolute index.
  PageLayout layout_;
};

TEST_F(FlowItemsTest, NoItemsAnswerTheStartAndAppendNothing) {
  // The answer is the y where the next content may start. With nothing placed it is the start y,
  // 40, with neither a line height nor a gap added.
  EXPECT_EQ(flow_items(layout_, {}, 10, 100, 40, 8, 3, HitKind::ChipHit, 0), 40.0F);
  EXPECT_TRUE(layout_.items.empty());
}

TEST_F(FlowItemsTest, AnItemReachingTheEdgeStaysAndTheNextWrapsByTheLineHeightAndGap) {
  // From x 10 in 100: 50 + 8 + 42 ends exactly at 110; the third item wraps.
  const std::vector<ItemSize> sizes{{50, 20}, {42, 25}, {30, 21}};
  // The line is as high as its tallest item, 25, so the second starts at 40 + 25 + 8 = 73. The
  // answer is the bottom of the last line without a trailing gap: 73 + 21 = 94. Items on one line
  // share its top edge and keep their own heights.
  const float bottom = flow_items(layout_, sizes, 10, 100, 40, 8, 3, HitKind::ChipHit, 0);
  ASSERT_EQ(layout_.items.size(), 3U);
  EXPECT_EQ(layout_.items[0], (HitItem{HitKind::ChipHit, 3, 0, Rect{10, 40, 50, 20}}));
  EXPECT_EQ(layout_.items[1], (HitItem{HitKind::ChipHit, 3, 1, Rect{68, 40, 42, 25}}));
  EXPECT_EQ(layout_.items[2], (HitItem{HitKind::ChipHit, 3, 2, Rect{10, 73, 30, 21}}));
  EXPECT_EQ(bottom, 94.0F);
}

TEST_F(FlowItemsTest, AButtonsRowsTrailingSwitchIsASwitchNamedByTheLastButton) {
  const std::vector<ItemSize> sizes{{40, 25}, {40, 25}, {40, 23}};
  // The last argument is the number of real buttons. Three sizes with two buttons leave one item
  // over, which becomes the switch. Its sub is 1, the index of the last button, and not its own
  // position 2, so code that reads sub must look at kind first.
  flow_items(layout_, sizes, 0, 500, 0, 8, 2, HitKind::SideButtonHit, 2);
  ASSERT_EQ(layout_.items.size(), 3U);
  EXPECT_EQ(layout_.items[0].kind, HitKind::SideButtonHit);
  EXPECT_EQ(layout_.items[1].kind, HitKind::SideButtonHit);
  EXPECT_EQ(layout_.items[1].sub, 1U);
  EXPECT_EQ(layout_.items[2].kind, HitKind::SwitchHit);
  EXPECT_EQ(layout_.items[2].sub, 1U);
}

TEST_F(FlowItemsTest, OtherKindsGiveEveryItemTheirKind) {
  // With the chip kind and a button count of 0 the last item is not turned into a switch, and its
  // sub is its own index.
  flow_items(layout_, equal_items(2, 10), 0, 500, 0, 8, 2, HitKind::ChipHit, 0);
  ASSERT_EQ(layout_.items.size(), 2U);
  EXPECT_EQ(layout_.items[1].kind, HitKind::ChipHit);
  EXPECT_EQ(layout_.items[1].sub, 1U);
}

// Controls.

TEST_F(RowLayoutsTest, ADropdownIsItsWidestOptionPlusInsetsCappedByTheRow) {
  // The cap is the larger of half the row and 96 DIP, so 400 gives 200, and 150 gives 96 because
  // half would be 75. The long option wants 210 + 27 = 237 and meets both caps. The 96 is no
  // minimum for the control itself, as the results of 55 and 27 show.
  struct Case {
    std::vector<std::string> options;
    float row_width;
    ItemSize expected;
  };
  // Insets 5 + 6 + 2 × 8 = 27; options at px(12.5) = 13: "Off" 27.3 → 28.
  const std::vector<Case> cases{
      {{"Off", "On"}, 400, {55, 22}},
      {{"A very long option text"}, 400, {200, 22}},  // half the row
      {{"A very long option text"}, 150, {96, 22}},   // never under 96 DIP, never over it in a narrow card
      {{}, 400, {27, 22}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dropdown_size(fonts_, c.options, 1, c.row_width), c.expected) << c.options.size() << " " << c.row_width;
  }
}

TEST_F(RowLayoutsTest, AnAllMongolianDropdownIsNarrowAndGrowsInHeightWithItsLongestOption) {
  // Six code points measure 78 at 13: capped at 44 + 10. One measures 13.
  EXPECT_EQ(dropdown_size(fonts_, {kMongolian, kMongolianLetter}, 1, 400), (ItemSize{4 + 13 + 27, 54}));
  // The height is the text length plus 10, here 13 + 10 = 23, just above the 22 of a Latin
  // dropdown. With "Off" beside the letter the width becomes 28 + 27 = 55, while the upright
  // letter still sets the height of 23.
  EXPECT_EQ(dropdown_size(fonts_, {kMongolianLetter}, 1, 400), (ItemSize{4 + 13 + 27, 23}));
  // A Latin option beside them is measured by its width.
  EXPECT_EQ(dropdown_size(fonts_, {kMongolianLetter, "Off"}, 1, 400), (ItemSize{55, 23}));
  // At scale 2 each constant is converted on its own: 8 + 25 + 10 + 12 + 32.
  EXPECT_EQ(dropdown_size(fonts_, {kMongolian}, 2, 800), (ItemSize{8 + 25 + 54, 88 + 20}));
}

class RowLayoutsOnDebianFontsTest : public DebianFontsTest {};

TEST_F(RowLayoutsOnDebianFontsTest, AnAllMongolianDropdownStaysNarrowWithARealFont) {
  // Proves that a font really shapes the text. Without this check the estimate could satisfy the
  // bounds below and the test would say nothing about real fonts.
  ASSERT_GT(text_advance(fonts(), kMongolian, 13, 0), 0.0F);
  const ItemSize size = dropdown_size(fonts(), {kMongolian}, 1, 400);
  EXPECT_EQ(size.width, 4 + 13 + 27);
  EXPECT_GT(size.height, 22.0F);
  EXPECT_LE(size.height, 44.0F + 10.0F);
}

TEST_F(RowLayoutsOnDebianFontsTest, ShapedWidthsAreWhatWidestTextAndChipsUse) {
  // The expected values are computed from this advance and not written as numbers, so they hold
  // for whatever width the installed font gives.
  const float shaped = text_advance(fonts(), "Backdrop", 12, 0);
  ASSERT_GT(shaped, 0.0F);
  EXPECT_EQ(widest_text(fonts(), {"Back", "Backdrop"}, 12), std::ceil(shaped));
  EXPECT_EQ(chip_width(fonts(), "Backdrop", 12, 10), std::ceil(20 + shaped));
  const ItemSize vertical = chip_size(fonts(), kMongolian, 12, 10, 21);
  EXPECT_EQ(vertical.width, 21.0F);
  // The text length is rounded up before the padding of 2 × 10 is added. The floor is 1.5 × the
  // chip height of 21, which is 31.5.
  EXPECT_EQ(vertical.height, std::max(std::ceil(20 + std::ceil(text_advance(fonts(), kMongolian, 12, 0))), 31.5F));
}

TEST_F(RowLayoutsTest, WidestTextCountsShapedWidthsOnly) {
  // No font draws anything, so no estimate stands in.
  EXPECT_EQ(widest_text(fonts_, {"Backdrop", "Sun"}, 12), 0.0F);
  EXPECT_EQ(widest_text(fonts_, {}, 12), 0.0F);
}

TEST_F(RowLayoutsTest, ASliderReservesTheWiderOfItsTwoEnds) {
  struct Case {
    std::int64_t minimum, maximum;
    std::string_view suffix;
    float expected;
  };
  // Both ends are measured with the suffix and the wider one wins, so the value column keeps its
  // width while the slider moves. A longer minimum such as -1000 must count, so measuring the
  // maximum alone would not do.
  const std::vector<Case> cases{
      {10, 100, "%", 31},   // "100%": 4 × 0.7 × 11 = 30.8
      {-1000, 5, "", 39},   // "-1000": 38.5, wider than "5"
      {12, 32, "", 16},     // 15.4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slider_value_width(fonts_, c.minimum, c.maximum, c.suffix, 1), c.expected) << c.minimum;
  }
}

TEST_F(RowLayoutsTest, KeyCapsArePaddedAndSpaced) {
  // "Ctrl": ceil(33.6 + 20) = 54; "A": ceil(8.4 + 20) = 29; one 6-DIP gap.
  EXPECT_EQ(keycaps_width(fonts_, {"Ctrl", "A"}, 1), 89.0F);
  // The gap stands only between caps: two caps give 54 + 6 + 29 = 89, one gives 29 and none gives
  // 0.
  EXPECT_EQ(keycaps_width(fonts_, {"A"}, 1), 29.0F);
  EXPECT_EQ(keycaps_width(fonts_, {}, 1), 0.0F);
}

TEST_F(RowLayoutsTest, AChipWithoutAFontUsesItsNarrowEstimate) {
  // Chips estimate 0.55 of the size per Latin letter, less than the 0.7 of text_width: 3 × 0.55 ×
  // 10 = 16.5. An empty label still gets its padding on both sides, 2 × 2.5 = 5.
  EXPECT_EQ(chip_width(fonts_, "abc", 10, 5), 27.0F);        // 10 + 16.5 rounds up
  EXPECT_EQ(chip_width(fonts_, "\u4E2D\u6587", 10, 5), 30.0F);  // 1.0 per ideograph
  EXPECT_EQ(chip_width(fonts_, "", 10, 2.5F), 5.0F);
  EXPECT_EQ(chip_size(fonts_, "abc", 10, 5, 21), (ItemSize{27, 21}));
}

TEST_F(RowLayoutsTest, AMongolianChipStandsUpright) {
  // One code point: 0.62 × 100 = 62 long, 20 + 62 = 82 high, as wide as the chip is high elsewhere.
  EXPECT_EQ(chip_size(fonts_, kMongolianLetter, 100, 10, 21), (ItemSize{21, 82}));
  // Short ones are never under 1.5 × the chip height.
  EXPECT_EQ(chip_size(fonts_, kMongolianLetter, 11, 8, 21), (ItemSize{21, 31.5F}));
}

TEST_F(RowLayoutsTest, ListButtonsAreChipsBelowAndMeasuredWidthsBeside) {
  const std::vector<RowButton> buttons{button("Copy"), button(kMongolianLetter)};
  // Beside the list, widths use the 0.7 estimate and round up: 16 + 4 × 7.7 = 46.8 gives 47. Below
  // it, the chip estimate rounds to the nearest pixel, so 40.2 gives 40 where chip_width would
  // round up to 41.
  EXPECT_EQ(list_button_widths(fonts_, buttons, 1), (std::vector<float>{47, 27}));  // 16 + 30.8, 16 + 11
  // Below: "Copy" a chip of nearest(16 + 24.2) = 40; the Mongolian one upright.
  EXPECT_EQ(list_button_sizes(fonts_, buttons, 1, 500), (std::vector<ItemSize>{{40, 21}, {21, 31.5F}}));
  // A chip wider than the room is cut to that room, 40 to 30, and keeps its height.
  EXPECT_EQ(list_button_sizes(fonts_, buttons, 1, 30)[0], (ItemSize{30, 21}));
}

TEST_F(RowLayoutsTest, RowButtonsEmphasisSwitchAndTheCaptureToolsMinimum) {
  const std::vector<RowButton> buttons{button("Open"), button("Open", RowActionKind::SignIn)};
  // "Open" 33.6 + 2 × 12; the emphasised one at weight 1 (estimated alike) + 2 × 14.
  EXPECT_EQ(row_button_sizes(fonts_, buttons, false, 1, 500, "update_auto_check"),
            (std::vector<ItemSize>{{58, 25}, {62, 25}}));
  // The switch flag adds one more size after the buttons and leaves theirs alone. flow_items
  // counts on that order when it turns the leftover item into a switch.
  EXPECT_EQ(row_button_sizes(fonts_, buttons, true, 1, 500, "update_auto_check"),
            (std::vector<ItemSize>{{58, 25}, {62, 25}, {40, 23}}));
  // The row width caps a button: the emphasised one wants 62 and gets 60.
  EXPECT_EQ(row_button_sizes(fonts_, buttons, true, 1, 60, "update_auto_check")[1], (ItemSize{60, 25}));
  // The row id picks this case. Its sizes are at least 96 by 36, including the one added by the
  // switch flag, and a long label may still grow past 96.
  const std::vector<RowButton> wide{button("Capture the whole screen now")};
  EXPECT_EQ(row_button_sizes(fonts_, {button("Open"), wide[0]}, true, 1, 500, "offline.capture.tool"),
            (std::vector<ItemSize>{{96, 36}, {260, 36}, {96, 36}}));  // 28 × 8.4 + 24 = 259.2
}

TEST_F(RowLayoutsTest, PackButtonsByOperation) {
  const std::vector<PackButton> buttons{
      {"Get", true, 2}, {"", true, 0}, {"", true, 1}, {"", true, 3}, {"Remove", true, 4}};
  // The number in each button chooses its shape. 2 is sized like an emphasised button, 25.2 + 28 =
  // 53.2 giving 54; 0, 1 and 3 ignore the label and take 40 by 23; 4 uses the list button's
  // measure, 16 + 46.2 = 62.2 giving 63, at the chip height of 21.
  EXPECT_EQ(pack_button_sizes(fonts_, buttons, 1, 500),
            (std::vector<ItemSize>{{54, 25}, {40, 23}, {40, 23}, {40, 23}, {63, 21}}));
  EXPECT_EQ(pack_button_sizes(fonts_, buttons, 1, 50)[0], (ItemSize{50, 25}));
}

TEST(HasMongolianTextTest, AnyTextInTheTraditionalScript) {
  EXPECT_TRUE(has_mongolian_text(std::vector<std::string>{"Off", kMongolian}));
  // Ideographs and Arabic letters do not count, so being outside Latin is not enough. One
  // Mongolian entry is enough for the whole list, and an empty list answers false.
  EXPECT_FALSE(has_mongolian_text(std::vector<std::string>{"Off", "\u4E2D\u6587", "\u0645\u0631\u062D\u0628\u0627"}));
  EXPECT_FALSE(has_mongolian_text(std::vector<std::string>{}));
  EXPECT_TRUE(has_mongolian_text(std::vector<RowButton>{button("Copy"), button(kMongolianLetter)}));
  EXPECT_TRUE(has_mongolian_text(std::vector<PackButton>{{kMongolian, true, 2}}));
  EXPECT_FALSE(has_mongolian_text(std::vector<PackButton>{{"Get", true, 2}}));
}

TEST(FixedRowHeightTest, ByKind) {
  struct Case {
    RowKindId kind;
    std::size_t count;
    float scale;
    float expected;
  };
  // A notice is 12 plus 20 a line with at least one line counted, so 0 and 1 both give 32 and 3
  // gives 72. A kind without a fixed height, such as the toggle, answers 0 whatever the count.
  const std::vector<Case> cases{
      {RowKindId::TextArea, 0, 1, 108},   {RowKindId::TextArea, 0, 1.5F, 162},
      {RowKindId::Notice, 0, 1, 32},      {RowKindId::Notice, 1, 1, 32},
      {RowKindId::Notice, 3, 1, 72},      {RowKindId::Progress, 0, 1, 34},
      {RowKindId::Progress, 0, 1.25F, 43},  // 25 + 8 + 10, each rounded on its own
      {RowKindId::Toggle, 3, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixed_row_height(c.kind, c.count, c.scale), c.expected) << static_cast<int>(c.kind) << " " << c.count;
  }
}

// Labels.

TEST_F(RowLayoutsTest, ALabelBlockStacksItsLinesByTheirInk) {
  // "aaa bbb" is estimated at 49 and "aaa" at 21, so a width of 25 breaks at the space, which
  // neither line keeps. The block ends at the ink of the last line, 21 + 2 = 23, with no gap after
  // it.
  const LabelBlock block = layout_label_block(fonts_, "aaa bbb", 25, 10, 1, 3, true);
  ASSERT_EQ(block.lines.size(), 2U);
  // Ink −8/+2 a line: the first baseline 8, the second 10 + 3 + 8.
  EXPECT_EQ(block.lines[0], (TextRun{"aaa", 0, 8, 10, 1, 1}));
  EXPECT_EQ(block.lines[1], (TextRun{"bbb", 0, 21, 10, 1, 1}));
  EXPECT_FLOAT_EQ(block.height, 23.0F);
  const LabelBlock empty = layout_label_block(fonts_, "", 25, 10, 0, 3, false);
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.height, 0.0F);
}

TEST_F(RowLayoutsTest, TheTipIconFollowsTheLastLineThatIsNotMuted) {
  const TextRun label{"ab", 10, 50, 10, 0, 0};        // 14 wide, ink centre 47
  const TextRun sub{"a much longer sub", 10, 70, 10, 1, 0};
  // Centre 10 + 14 + 5 + 6 = 35, 50 − 3 = 47: a 20-pixel square around it.
  const Rect after_label{25, 37, 20, 20};
  EXPECT_EQ(place_tip_icon(fonts_, {label, sub}, 1), after_label);
  TextRun muted_only = label;
  muted_only.muted = 1;
  // If all lines are muted, the last of them is used instead, so a block with any text still gets
  // an icon. With two muted lines the icon moves down with the second baseline: 70 − 3 − 10 = 57.
  // Only an empty block has none.
  EXPECT_EQ(place_tip_icon(fonts_, {muted_only}, 1), after_label);
  TextRun second_muted = sub;
  second_muted.text = "ab";
  EXPECT_EQ(place_tip_icon(fonts_, {muted_only, second_muted}, 1), (Rect{25, 57, 20, 20}));
  EXPECT_EQ(place_tip_icon(fonts_, {}, 1), std::nullopt);
}

TEST_F(RowLayoutsTest, TheTipIconsCornersAreWholePixels) {
  // "abc" at 13: 27.3 → 28; centre x 100 + 28 + 11 = 139 (scale 1.5: 8 + 9 = 17 → 145); ink centre 50 − 3.9.
  const std::optional<Rect> icon = place_tip_icon(fonts_, {TextRun{"abc", 100, 50, 13, 0, 0}}, 1.5F);
  ASSERT_TRUE(icon.has_value());
  // The square is 20 × 1.5 = 30 wide, so its left is 145 − 15 = 130 and its top 46.1 − 15 = 31.1,
  // rounded to 31.
  EXPECT_EQ(*icon, (Rect{130, 31, 30, 30}));
}

TEST_F(RowLayoutsTest, TheLabelHitAreaOfKeyRows) {
  // The second line is far wider but muted, so it does not stretch the area. In the last case the
  // room is 200 − 168 − 12 − 100 = −80, and the 18 DIP minimum has to win over that negative
  // width.
  const TextLines lines{TextRun{"abc", 126, 55, 13, 0, 0}, TextRun{"a far longer muted sub text", 126, 70, 11, 1, 0}};
  // Widest label line 28 + indent 26, height max(18, 16) centred on 50.
  EXPECT_EQ(label_hit_rect(fonts_, lines, 1, 100, 50, 26, 500, 168), (Rect{100, 41, 54, 18}));
  // No more than the room before the control: 300 − 168 − 12 − 100.
  EXPECT_EQ(label_hit_rect(fonts_, lines, 1, 100, 50, 26, 300, 168), (Rect{100, 41, 20, 18}));
  // Never under 18 DIP.
  EXPECT_EQ(label_hit_rect(fonts_, lines, 1, 100, 50, 26, 200, 168), (Rect{100, 41, 18, 18}));
}

}  // namespace
}  // namespace tavn::settings_layout
