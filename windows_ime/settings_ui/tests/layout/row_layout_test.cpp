// SPDX-License-Identifier: Apache-2.0
#include "layout/row_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gfx/backdrop_catalog.h"
#include "gfx/text_shaping.h"
#include "layout/text_fitting.h"
#include "row_layout_fonts.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;
using settings_model::IconKind;
using settings_model::PageRow;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::RowButton;
using settings_model::RowKind;
using testing_fonts::DebianFontsTest;
using testing_fonts::EmptyFontsTest;
using testing_fonts::kMongolian;
using testing_fonts::kMongolianLetter;
using Items = std::vector<HitItem>;

// Several ids choose a layout of their own: a Segmented row named "skin", "backdrop" or
// "app_theme" becomes tiles, and "account.login" turns a Button into the sign-in button. The
// default "test.row" therefore gives the plain layout of the kind. Tip, icon, reorder and action
// keep PageRow's defaults; tests that need them set them on the returned row.
PageRow make_row(std::string label, RowKind kind, std::string_view id = "test.row", std::string sub = {}) {
  PageRow row;
  row.label = std::move(label);
  row.sub = std::move(sub);
  row.kind = std::move(kind);
  row.id = id;
  return row;
}

// The default action is a filler: the items compared below hold a kind, a row number, an index and
// a rectangle, so the tests that take it look at places only.
RowButton button(std::string label, RowActionKind action = RowActionKind::CopyRuntimeInfo) {
  return RowButton{std::move(label), RowAction(action), true};
}

// A card at x 16, 500 wide, in a column at x 0, 532 wide; rows start at y 100, scale 1.
constexpr float kY = 100;
constexpr float kInnerX = 16;
constexpr float kInnerWidth = 500;
// 516, where right-aligned controls end. Expected rectangles count back from it: a 40-wide switch
// stands at x 476.
constexpr float kRight = kInnerX + kInnerWidth;

// Lays rows out one after the other into one layout and checks that each call gives every
// per-row list exactly one entry.
class RowLayoutHarness {
 public:
  // Appends one row and returns the y under it. It notes the list sizes before the call, so that
  // items() and panels() can cut out what this row added. Every row starts at kY unless the caller
  // passes a y, so successive rows overlap by default; only their row number tells them apart, and
  // it goes up by one per call. The checks are EXPECT and not ASSERT because ASSERT can't be used
  // in a function that returns a value.
  float lay(FontStore& fonts, const PageRow& row, float inner_width = kInnerWidth, float y = kY) {
    const std::size_t rows = layout_.row_rects.size();
    first_item_ = layout_.items.size();
    first_panel_ = layout_.panels.size();
    // The column is 32 wider than the card, 16 on either side, which keeps the card centred in it
    // at any inner width: 532 for 500, 332 for 300.
    const float bottom = layout_row(layout_, index_, row, y, 0, inner_width + 32, kInnerX, inner_width, 1, fonts);
    EXPECT_EQ(layout_.row_rects.size(), rows + 1);
    EXPECT_EQ(layout_.tip_icons.size(), rows + 1);
    EXPECT_EQ(layout_.row_labels.size(), rows + 1);
    EXPECT_EQ(layout_.row_details.size(), rows + 1);
    EXPECT_EQ(layout_.row_blocks.size(), rows + 1);
    for (std::size_t i = first_item_; i < layout_.items.size(); ++i) EXPECT_EQ(layout_.items[i].row, index_);
    ++index_;
    return bottom;
  }

  // Of the last row laid out.
  std::vector<HitItem> items() const { return {layout_.items.begin() + first_item_, layout_.items.end()}; }
  // Keeps the order in which the row's items were added, so that an index into the result follows
  // the layout's own order.
  std::vector<HitItem> items(HitKind kind) const {
    std::vector<HitItem> found;
    for (const HitItem& item : items()) {
      if (item.kind == kind) found.push_back(item);
    }
    return found;
  }
  std::vector<RowPanel> panels() const { return {layout_.panels.begin() + first_panel_, layout_.panels.end()}; }
  // This and the next three read the last entry, so a row must have been laid out first. They
  // return references into layout_, and the next lay() appends to the same lists; read or copy
  // what is needed before calling it.
  const Rect& rect() const { return layout_.row_rects.back(); }
  const TextLines& labels() const { return layout_.row_labels.back(); }
  const TextLines& details() const { return layout_.row_details.back(); }
  const std::optional<Rect>& tip_icon() const { return layout_.tip_icons.back(); }
  const PageLayout& layout() const { return layout_; }

 private:
  PageLayout layout_;
  // The number the next row gets, from 0. An expected HitItem for the second row of one harness
  // must therefore say row 1, even if that row stands at the same y as the first.
  std::uint64_t index_ = 0;
  std::size_t first_item_ = 0;
  std::size_t first_panel_ = 0;
};

// GoogleTest makes a new fixture for each test, so a test starts with an empty layout and row
// number 0. Tests that loop over cases make a harness per case instead of using harness_, so that
// each case too begins at row 0.
class RowLayoutTest : public EmptyFontsTest {
 protected:
  float lay(const PageRow& row, float inner_width = kInnerWidth) { return harness_.lay(fonts_, row, inner_width); }
  RowLayoutHarness harness_;
};

// Ink −0.8/+0.2 × size without fonts: a line ink-centred at v has its baseline at v + 0.3 × size.
float centred_baseline(float centre, float size) { return centre + 0.3F * size; }

// The height comes from the control: a 23-high switch with 13 above and 13 below is 49, more than
// the label's 16-high line needs. The label is then centred on 24.5, which puts its baseline at
// 100 + 24.5 + 3.9 = 128.4.
TEST_F(RowLayoutTest, AOneLineToggleRowIs49HighWithItsSwitchAtTheRightEndCentred) {
  EXPECT_EQ(lay(make_row("Sound", kinds::Toggle{})), kY + 49);
  // The parentheses around the braced value are needed: without them the preprocessor would take
  // its commas as separators between macro arguments.
  EXPECT_EQ(harness_.rect(), (Rect{kInnerX, kY, kInnerWidth, 49}));
  EXPECT_EQ(harness_.items(), (Items{{HitKind::SwitchHit, 0, 0, Rect{kRight - 40, kY + 13, 40, 23}}}));
  ASSERT_EQ(harness_.labels().size(), 1U);
  EXPECT_EQ(harness_.labels()[0].x, kInnerX);
  EXPECT_FLOAT_EQ(harness_.labels()[0].y, centred_baseline(kY + 24.5F, 13));
  EXPECT_EQ(harness_.tip_icon(), std::nullopt);
}

// With a sub text the texts decide the height: 34 + 2 × 10 = 54 is more than the switch's 49,
// which is why the toggle and the note, which has no control, come out alike.
TEST_F(RowLayoutTest, InsetsAndGapsFollowTheSubTextAndTheKind) {
  struct Case {
    const char* name;
    RowKind kind;
    std::string sub;
    float height;
    float sub_below_label;  // from the label's baseline to the sub text's
  };
  const std::vector<Case> cases{
      {"toggle", kinds::Toggle{}, "", 49, 0},
      // 16 + 3 + 15 = 34 of text over 10-DIP insets; the sub 16 + 3 + 12 − 13 below the label.
      {"toggle with sub", kinds::Toggle{}, "Quiet", 54, 18},
      {"note with sub", kinds::Note{}, "Quiet", 54, 18},
      // 16 + 6 + 15 = 37 over 11-DIP insets, the sub 6 DIP under the label's block.
      {"expander", kinds::Expander{}, "Answer", 59, 21},
  };
  for (const Case& c : cases) {
    RowLayoutHarness harness;
    const float bottom = harness.lay(fonts_, make_row("Sound", c.kind, "test.row", c.sub));
    EXPECT_EQ(bottom, kY + c.height) << c.name;
    const TextLines& lines = harness.labels();
    // An ASSERT leaves the test at once, so later cases don't run after a failure here. It has to,
    // because lines[1] is read below and would be out of range.
    ASSERT_EQ(lines.size(), c.sub.empty() ? 1U : 2U) << c.name;
    if (!c.sub.empty()) {
      EXPECT_FLOAT_EQ(lines[1].y - lines[0].y, c.sub_below_label) << c.name;
      EXPECT_EQ(lines[1].muted, 1) << c.name;
      EXPECT_EQ(lines[1].size, 11.0F) << c.name;
    }
  }
}

// A TextRun lists text, x, baseline, size, muted and weight; weight 1 is medium. The label's
// baseline lies 13 under the 11 inset, at 124, and the sub text's at 100 + 11 + 16 + 6 + 12 = 145,
// the same 21 apart as in the expander case above.
TEST_F(RowLayoutTest, AnExpandersTextsStandFromTheTopInsetInMedium) {
  lay(make_row("Question", kinds::Expander{}, "help.faq.one", "Answer"));
  const TextLines& lines = harness_.labels();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], (TextRun{"Question", kInnerX + 16, kY + 11 + 13, 13, 0, 1}));
  EXPECT_EQ(lines[1].y, kY + 11 + 16 + 6 + 12);
}

TEST_F(RowLayoutTest, ASegmentedTrackOverItsShareGoesBelowOnBalancedLines) {
  // Five chips of nearest(20 + 6 × 0.55 × 12) = 60: a 312-wide track, over 62 % of 300.
  const kinds::Segmented options{{"Option", "Option", "Option", "Option", "Option"}};
  const float bottom = lay(make_row("Style", options), 300);
  // Greedy would put four and one in 296; balanced three and two, from y + 42 − 4.
  const std::vector<RowPanel> panels = harness_.panels();
  // Each line of chips gets a panel of its own, as wide as its chips, the 2 between them and 2 of
  // padding at both ends: 3 × 60 + 4 + 4 = 188 and 2 × 60 + 2 + 4 = 126. The second starts 6 under
  // the first, at y 169.
  ASSERT_EQ(panels.size(), 2U);
  EXPECT_EQ(panels[0].rect, (Rect{kInnerX, kY + 38, 3 * 60 + 2 * 2 + 4, 25}));
  EXPECT_EQ(panels[1].rect, (Rect{kInnerX, kY + 38 + 25 + 6, 2 * 60 + 2 + 4, 25}));
  const std::vector<HitItem> options_hit = harness_.items(HitKind::OptionHit);
  ASSERT_EQ(options_hit.size(), 5U);
  // The option index runs on over the line break: option 3 opens the second line, 2 inside its
  // panel, at y 100 + 69 + 2 = 171.
  EXPECT_EQ(options_hit[3], (HitItem{HitKind::OptionHit, 0, 3, Rect{kInnerX + 2, kY + 71, 60, 21}}));
  EXPECT_EQ(options_hit[4].rect.x, kInnerX + 2 + 60 + 2);
  // Unlike the text area or the notice further down, wrapped chips belong to the row's own
  // rectangle: its height and the returned bottom both include the second line and the 13 after
  // it, 107 in all.
  EXPECT_EQ(bottom, kY + 69 + 25 + 13);
  EXPECT_EQ(harness_.rect().height, 69 + 25 + 13);
}

TEST_F(RowLayoutTest, ASegmentedTrackThatFitsSitsAtTheRightEndAsAPanel) {
  // Chips of nearest(20 + 6.6) = 27: a track of 27 + 2 + 27 + 4, 25 high.
  const float bottom = lay(make_row("Style", kinds::Segmented{{"A", "B"}}));
  EXPECT_EQ(bottom, kY + 51);
  // 25 high with 13 above and below makes the 51. The chips lie 2 inside the panel, so the second
  // begins at 2 + 27 + 2 = 31 from its left edge.
  const Rect track{kRight - 60, kY + 13, 60, 25};
  EXPECT_EQ(harness_.panels(), (std::vector<RowPanel>{{0, track}}));
  EXPECT_EQ(harness_.items(), (Items{{HitKind::OptionHit, 0, 0, Rect{track.x + 2, kY + 15, 27, 21}},
                                    {HitKind::OptionHit, 0, 1, Rect{track.x + 31, kY + 15, 27, 21}}}));
}

// Three widths for three outcomes. At 300 the box is held to 150, half the card. At 150 it gets
// 96, more than the half, which would be 75. At 600 half would be 300, so the 237 that the longest
// option wants stands. In each case the right edge stays on the card's: 16 + 300 − 150 = 166 for
// the second.
TEST_F(RowLayoutTest, ADropdownInANarrowCardIsNeverWiderThanItsShare) {
  struct Case {
    float inner_width;
    float width;
  };
  // "A very long option text": ceil(209.3) + 27 = 237 wanted.
  for (const Case c : {Case{150, 96}, Case{300, 150}, Case{600, 237}}) {
    RowLayoutHarness harness;
    harness.lay(fonts_, make_row("Language", kinds::Dropdown{{"A very long option text", "Off"}}), c.inner_width);
    const std::vector<HitItem> boxes = harness.items(HitKind::DropdownHit);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].rect, (Rect{kInnerX + c.inner_width - c.width, kY + 13, c.width, 22})) << c.inner_width;
  }
}

TEST_F(RowLayoutTest, ListButtonsBesideTheLabelUnlessTheyAreMongolian) {
  // "Copy" 47 and "Delete" 63, 6 apart, centred on the 21 + 2 × 13 high row.
  EXPECT_EQ(lay(make_row("Entry", kinds::ListItem{{button("Copy"), button("Delete")}})), kY + 47);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::SideButtonHit, 0, 0, Rect{kRight - 116, kY + 13, 47, 21}},
                                    {HitKind::SideButtonHit, 0, 1, Rect{kRight - 63, kY + 13, 63, 21}}}));
  // One Mongolian label sends them all below: chips from y + 42 − 4, the Mongolian one upright
  // (0.62 × 11 × 6 + 16 → 57 high).
  const float bottom = lay(make_row("Entry", kinds::ListItem{{button(kMongolian), button("Copy")}}));
  // "Copy" is 40 wide here and 47 beside the label, because chips below are estimated more
  // narrowly: 4 × 0.55 × 11 + 16 = 40.2, rounded to the nearest. The tallest button sets the
  // height of the whole line, so the row ends at 38 + 57 + 13 = 108 although "Copy" is only 21
  // high. The items say row 1, this being the harness's second row.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::SideButtonHit, 1, 0, Rect{kInnerX, kY + 38, 21, 57}},
                                    {HitKind::SideButtonHit, 1, 1, Rect{kInnerX + 27, kY + 38, 40, 21}}}));
  EXPECT_EQ(bottom, kY + 38 + 57 + 13);
  EXPECT_EQ(harness_.rect().height, 38 + 57 + 13);
}

TEST_F(RowLayoutTest, AButtonsRowsSwitchFollowsItsButtonsWithMoreSpace) {
  // "Check" 66 wide, then 8 + 10 before the switch, which ends at the right edge.
  const float bottom = lay(make_row("Updates", kinds::ButtonsRow{{button("Check")}, true}, "update_auto_check"));
  EXPECT_EQ(bottom, kY + 51);
  // The button is 25 high and sets the line; the 23-high switch is centred on it and so starts 1
  // lower, at 14. In total 66 + 18 + 40 = 124 is taken from the right edge.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::SideButtonHit, 0, 0, Rect{kRight - 124, kY + 13, 66, 25}},
                                    {HitKind::SwitchHit, 0, 0, Rect{kRight - 40, kY + 14, 40, 23}}}));
  // Mongolian labels put the buttons and the switch below, 8 apart.
  lay(make_row("Updates", kinds::ButtonsRow{{button(kMongolianLetter)}, true}, "update_auto_check"));
  const std::vector<HitItem> below = harness_.items();
  ASSERT_EQ(below.size(), 2U);
  // The button's own width is read from the result, so that this checks only the gap of 8 and the
  // switch's place, whatever the upright label measures.
  EXPECT_EQ(below[1], (HitItem{HitKind::SwitchHit, 1, 0, Rect{kInnerX + below[0].rect.width + 8, kY + 38, 40, 23}}));
}

TEST_F(RowLayoutTest, SkinsShowPlainColoursFivePerLineThenPicturesThreePerLine) {
  // Which skins are pictures is asked of the function and not written down here, so the test holds
  // if the division changes, as long as both groups still break into a second line. That is what
  // the two ASSERTs secure: more than 5 plain and more than 3 pictures.
  auto [pictures, plain] = split_skin_options(13);
  ASSERT_GT(plain.size(), 5U);
  ASSERT_GT(pictures.size(), 3U);
  std::vector<std::string> names(13, "Skin");
  const float bottom = lay(make_row("Skin", kinds::Segmented{names}, "skin"));
  const std::vector<HitItem> tiles = harness_.items();
  ASSERT_EQ(tiles.size(), 13U);
  const float plain_width = (kInnerWidth - 4 * 10) / 5.0F;
  const float top = kY + 12;
  for (std::size_t j = 0; j < plain.size(); ++j) {
    // A plain tile is (500 − 40) / 5 = 92 wide, and its lines are 74 + 10 = 84 apart. The position
    // follows j, the place within the group, while the item's index is plain[j], the option's
    // number in the full list; a click must lead back to that one.
    const Rect expected{kInnerX + static_cast<float>(j % 5) * (plain_width + 10), top + static_cast<float>(j / 5) * 84,
                        plain_width, 74};
    EXPECT_EQ(tiles[j], (HitItem{HitKind::OptionHit, 0, plain[j], expected})) << j;
  }
  const float plain_lines = std::ceil(static_cast<float>(plain.size()) / 5.0F);
  // Thirteen options with at least 4 pictures leave 6 to 9 plain ones, hence two plain lines: 112
  // + 12 + 10 + 2 × 74 = 282. The first 12 is the gap between the groups, the 10 the gap between
  // the plain lines.
  const float picture_top = top + 12 + (plain_lines - 1) * 10 + plain_lines * 74;
  const float picture_width = (kInnerWidth - 2 * 12) / 3.0F;
  for (std::size_t j = 0; j < pictures.size(); ++j) {
    const Rect expected{kInnerX + static_cast<float>(j % 3) * (picture_width + 12),
                        picture_top + static_cast<float>(j / 3) * 108, picture_width, 96};
    EXPECT_EQ(tiles[plain.size() + j], (HitItem{HitKind::OptionHit, 0, pictures[j], expected})) << j;
  }
  const float picture_lines = std::ceil(static_cast<float>(pictures.size()) / 3.0F);
  EXPECT_EQ(bottom, picture_top + (picture_lines - 1) * 12 + picture_lines * 96 + 12);
  EXPECT_TRUE(harness_.labels().empty());
  EXPECT_EQ(harness_.tip_icon(), std::nullopt);
}

// Fifteen entries of which fifteen are distinct show that no option is given twice, within a group
// or across both. The groups are checked for rising order before that of the two extra options, 13
// and 14, which must close the plain list.
TEST(SplitSkinOptionsTest, PicturesAndPlainSkinsPartitionTheOptionsInOrder) {
  const auto [pictures, plain] = split_skin_options(15);
  std::vector<std::size_t> all = pictures;
  all.insert(all.end(), plain.begin(), plain.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), 15U);
  EXPECT_EQ(std::set<std::size_t>(all.begin(), all.end()).size(), 15U);
  EXPECT_TRUE(std::is_sorted(pictures.begin(), pictures.end()));
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));
  // Beyond the thirteen skins every option is plain.
  EXPECT_EQ(plain.back(), 14U);
  EXPECT_EQ(plain[plain.size() - 2], 13U);
  EXPECT_FALSE(pictures.empty());
  // No options give no pictures, with no special case needed by the caller.
  EXPECT_TRUE(split_skin_options(0).first.empty());
}

// Up to four options share the full width, and further ones start a new line in the same columns.
// Six options: (500 − 3 × 12) / 4 = 116 wide on two lines, the last tile at y 100 + 14 + 106 = 220
// and the bottom at 100 + 14 + 12 + 188 + 14 = 328.
TEST_F(RowLayoutTest, AppThemesTakeUpToFourSharedColumns) {
  struct Case {
    std::size_t options;
    std::size_t columns;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{6, 4}}) {
    RowLayoutHarness harness;
    const float bottom =
        harness.lay(fonts_, make_row("Theme", kinds::Segmented{std::vector<std::string>(c.options, "Dark")},
                                     "app_theme"));
    const std::vector<HitItem> tiles = harness.items();
    ASSERT_EQ(tiles.size(), c.options);
    const float width = (kInnerWidth - static_cast<float>(c.columns - 1) * 12) / static_cast<float>(c.columns);
    // Tiles in one column have the same x, so the number of distinct values is the number of
    // columns.
    std::set<float> xs;
    for (const HitItem& tile : tiles) xs.insert(tile.rect.x);
    EXPECT_EQ(xs.size(), c.columns) << c.options;
    EXPECT_FLOAT_EQ(tiles[0].rect.width, width) << c.options;
    const float lines = std::ceil(static_cast<float>(c.options) / static_cast<float>(c.columns));
    EXPECT_EQ(tiles.back().rect.y, kY + 14 + (lines - 1) * (94 + 12)) << c.options;
    EXPECT_EQ(bottom, kY + 14 + (lines - 1) * 12 + lines * 94 + 14) << c.options;
  }
}

TEST_F(RowLayoutTest, BackdropTilesAreTheCatalogsThumbnailPlusInsets) {
  const ThumbnailSpec& thumbnail = backdrop_catalog().thumbnail;
  // The figures below are worked out from 72 × 48. If the catalog's thumbnail changes, the test
  // stops here and points at the cause instead of at misplaced tiles.
  ASSERT_EQ(thumbnail.width, 72.0F);
  ASSERT_EQ(thumbnail.height, 48.0F);
  lay(make_row("Backdrop", kinds::Segmented{std::vector<std::string>(12, "Grassland")}, "backdrop"));
  const std::vector<HitItem> tiles = harness_.items();
  ASSERT_EQ(tiles.size(), 12U);
  // No shaped caption: 72 + 2 × 4 wide, 20 + 8 + 48 high; floor(510 / 90) = 5 columns.
  EXPECT_EQ(tiles[0].rect, (Rect{kInnerX, kY + 14, 80, 76}));
  EXPECT_EQ(tiles[4].rect.x, kInnerX + 4 * 90);
  // The sixth tile opens the second line, 76 + 10 = 86 under the first.
  EXPECT_EQ(tiles[5].rect, (Rect{kInnerX, kY + 14 + 86, 80, 76}));
}

// The font store is passed to the harness by each test, because fonts() builds it only when first
// called. As the fixture is new for each test, so is the store.
class RowLayoutOnDebianFontsTest : public DebianFontsTest {
 protected:
  RowLayoutHarness harness_;
};

TEST_F(RowLayoutOnDebianFontsTest, ABackdropCaptionWiderThanTheThumbnailWidensEveryTile) {
  const std::string caption = "A backdrop with a rather long caption";
  const float shaped = std::ceil(text_advance(fonts(), caption, 12, 0));
  // Needed for the test to mean anything: up to 80 the thumbnail with its insets would decide the
  // width, and the caption would have no effect.
  ASSERT_GT(shaped + 16, 80.0F);
  harness_.lay(fonts(), make_row("Backdrop", kinds::Segmented{{"Sea", caption}}, "backdrop"));
  // The widest caption counts for all tiles, so the one named "Sea" is as wide as the long one.
  for (const HitItem& tile : harness_.items()) EXPECT_EQ(tile.rect.width, shaped + 16);
}

TEST_F(RowLayoutOnDebianFontsTest, AVerticalNativeNameMakesItsRadioLineTallerUpToALimit) {
  const float short_name = std::ceil(text_advance(fonts(), kMongolianLetter, 14, 0));
  ASSERT_GT(short_name, 0.0F);
  const std::string long_name = std::string(kMongolian) + " " + kMongolian;
  // Makes sure that the limit of 58 really applies to the second line; a shorter name would give
  // its own length.
  ASSERT_GT(text_advance(fonts(), long_name, 14, 0), 58.0F);
  // A tab separates the label from the native name. The first literal is made a std::string
  // because two const char* can't be added.
  harness_.lay(fonts(), make_row("Input language", kinds::RadioList{{std::string("Mongolian\t") + kMongolianLetter,
                                                                      "Mongolian\t" + long_name}}));
  const std::vector<HitItem> lines = harness_.items();
  ASSERT_EQ(lines.size(), 2U);
  // A vertical name takes its advance as height, plus 6, but at least 16; 22 is the inset above
  // and below together. At the limit a line is 58 + 6 + 22 = 86 high.
  EXPECT_EQ(lines[0].rect.height, std::max(16.0F, std::max(short_name + 6, 16.0F)) + 22);
  EXPECT_EQ(lines[1].rect.height, 58 + 6 + 22);
}

TEST_F(RowLayoutTest, RadioListLinesByTheirSecondText) {
  const kinds::RadioList list{{"English", std::string("Mongolian\t") + kMongolian, "German\tDeutsch"}};
  // No second text: 16 + 2 × 13; an unshaped vertical one max(0 + 6, 16) + 2 × 11; another 18 + 2 × 11.
  EXPECT_EQ(lay(make_row("Input language", list)), kY + 42 + 38 + 40);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::OptionHit, 0, 0, Rect{kInnerX, kY, kInnerWidth, 42}},
                                    {HitKind::OptionHit, 0, 1, Rect{kInnerX, kY + 42, kInnerWidth, 38}},
                                    {HitKind::OptionHit, 0, 2, Rect{kInnerX, kY + 80, kInnerWidth, 40}}}));
  const TextLines& names = harness_.labels();
  ASSERT_EQ(names.size(), 3U);
  EXPECT_EQ(names[1].text, "Mongolian");  // the native name is the painter's
  EXPECT_EQ(names[1].x, kInnerX);
  EXPECT_FLOAT_EQ(names[1].y, centred_baseline(kY + 42 + 19, 13));
  EXPECT_EQ(harness_.rect(), (Rect{kInnerX, kY, kInnerWidth, 120}));
}

TEST_F(RowLayoutTest, TheSignInFormStacksLabelledFieldsAtMost348By40) {
  // The phone label 8 below the row's top, its field 16 + 8 under the label's line.
  const float phone = lay(make_row("Phone number", kinds::TextField{}, "ux.txt.login_phone"));
  EXPECT_EQ(harness_.labels(), (TextLines{TextRun{"Phone number", kInnerX, kY + 8 + 13, 13, 0, 1}}));
  EXPECT_EQ(harness_.items(), (Items{{HitKind::FieldHit, 0, 0, Rect{kInnerX, kY + 32, 348, 40}}}));
  EXPECT_EQ(phone, kY + 72);

  // The code field shares its width with the send button: ceil(36.4 + 28) = 65.
  kinds::TextFieldButton code{"Send", RowAction(RowActionKind::SendSmsCode), true, "send"};
  const float code_bottom = lay(make_row("Code", code, "ux.txt.login_code"));
  // Field and button together keep the 348 of the phone field: 282 + 1 + 65, with a gap of 1
  // between them.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::FieldHit, 1, 0, Rect{kInnerX, kY + 40, 282, 40}},
                                    {HitKind::SideButtonHit, 1, 0, Rect{kInnerX + 283, kY + 40, 65, 40}}}));
  EXPECT_EQ(code_bottom, kY + 80);
  ASSERT_EQ(harness_.details().size(), 1U);
  EXPECT_FLOAT_EQ(harness_.details()[0].y, centred_baseline(kY + 60, 13));

  // The sign-in button stands 56 below, with 16 after it, its caption bold inside.
  const float button_bottom =
      lay(make_row("Sign in", kinds::Button{RowAction(RowActionKind::SignIn)}, "account.login"), 200);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::ButtonHit, 2, 0, Rect{kInnerX, kY + 56, 200, 40}}}));
  // Here the space after the button is part of the returned bottom: 100 + 56 + 40 + 16 = 212.
  EXPECT_EQ(button_bottom, kY + 56 + 40 + 16);
  EXPECT_TRUE(harness_.labels().empty());
  ASSERT_EQ(harness_.details().size(), 1U);
  EXPECT_EQ(harness_.details()[0].weight, 2);
  EXPECT_FLOAT_EQ(harness_.details()[0].y, centred_baseline(kY + 76, 13));
}

TEST_F(RowLayoutTest, ATipPutsAnIconElevenAfterTheLabelsLastLineWhichWraps17Earlier) {
  // 30 + 1 + 17 code points: 436.8 wide, under the 448 beside a switch, over 448 − 17.
  const std::string label = std::string(30, 'a') + " " + std::string(17, 'b');
  // The control for what follows: without a tip the same label stays on one line, so the break
  // below is due to the tip alone. The 448 is the 500 less the 40-wide switch and 12 more.
  lay(make_row(label, kinds::Toggle{}));
  EXPECT_EQ(harness_.labels().size(), 1U);
  EXPECT_EQ(harness_.tip_icon(), std::nullopt);

  PageRow with_tip = make_row(label, kinds::Toggle{});
  with_tip.tip = "What this does";
  lay(with_tip);
  const TextLines& lines = harness_.labels();
  // 448 − 17 = 431 is less than 436.8, so the label breaks at its only space.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[1].text, std::string(17, 'b'));
  ASSERT_TRUE(harness_.tip_icon().has_value());
  const Rect icon = *harness_.tip_icon();
  EXPECT_EQ(icon.width, 20.0F);
  EXPECT_EQ(icon.height, 20.0F);
  // The 11 runs to the icon's centre, not its edge: 16 + 155 + 11 = 182, so the 20-wide icon
  // starts at 172. Vertically it is centred on the last line, 0.3 × 13 = 3.9 above the baseline,
  // to within half a DIP.
  EXPECT_EQ(icon.x + 10, kInnerX + std::ceil(17 * 9.1F) + 11);
  EXPECT_NEAR(icon.y + 10, lines[1].y - 3.9F, 0.5F);
}

TEST_F(RowLayoutTest, TheLeadBeforeTheTexts) {
  struct Case {
    const char* name;
    PageRow row;
    float lead;
  };
  // With both reorder and an icon set, the result tells which one counts: 26 for the grip, not the
  // 32 of an icon.
  PageRow movable = make_row("Phrase", kinds::Note{});
  movable.reorder = true;
  movable.icon = IconKind::Clipboard;  // the grip wins over the icon
  PageRow with_icon = make_row("Press Win+Space", kinds::Note{});
  with_icon.icon = IconKind::Keyboard;
  const std::vector<Case> cases{
      {"reorder", movable, 26},
      {"summary", make_row("Signed in", kinds::Note{}, "account.summary"), 62},
      {"icon", with_icon, 32},
      {"shortcut", make_row("Switch language", kinds::Shortcut{}), 26},
      {"expander", make_row("Question", kinds::Expander{}), 16},
      {"note", make_row("Version", kinds::Note{}), 0},
  };
  for (const Case& c : cases) {
    RowLayoutHarness harness;
    harness.lay(fonts_, c.row);
    ASSERT_FALSE(harness.labels().empty()) << c.name;
    EXPECT_EQ(harness.labels()[0].x, kInnerX + c.lead) << c.name;
  }
}

// With reorder off, the grip strip comes from the EditPhrase action. The strip lies over the first
// 22 of the row's own target and follows it in the list, an order that the comparison fixes too.
// The height is taken from the returned bottom, so the test doesn't depend on how high a note is.
TEST_F(RowLayoutTest, AMovableRowHasAGripStripAndAnActionRowIsOneTarget) {
  PageRow row = make_row("Phrase", kinds::Note{});
  row.reorder = false;
  row.action = RowAction::at(RowActionKind::EditPhrase, 3);
  const float bottom = lay(row);
  const float height = bottom - kY;
  EXPECT_EQ(harness_.items(), (Items{{HitKind::RowHit, 0, 0, Rect{kInnerX, kY, kInnerWidth, height}},
                                    {HitKind::GripHit, 0, 0, Rect{kInnerX, kY, 22, height}}}));
}

// One line of size 14 is far lower than 76, so this shows the minimum height at work.
TEST_F(RowLayoutTest, ASummaryRowIsBoldLargerAndAtLeast76High) {
  EXPECT_EQ(lay(make_row("Ready", kinds::Note{}, "offline.status")), kY + 76);
  ASSERT_EQ(harness_.labels().size(), 1U);
  EXPECT_EQ(harness_.labels()[0].size, 14.0F);
  EXPECT_EQ(harness_.labels()[0].weight, 2);
}

TEST_F(RowLayoutTest, RowsOfFixedHeights) {
  EXPECT_EQ(lay(make_row("", kinds::KeyboardPreview{})), kY + 207);
  EXPECT_EQ(harness_.rect(), (Rect{kInnerX, kY, kInnerWidth, 207}));
  EXPECT_TRUE(harness_.items().empty());

  EXPECT_EQ(lay(make_row("", kinds::CandidatePreview{})), kY + 170);
  EXPECT_EQ(harness_.rect(), (Rect{0, kY, kInnerWidth + 32, 170}));  // the whole box

  // The label's line has 12 above it and the field starts at 36; the 30-high field and 12 after it
  // give 78. The label is centred on 12 + 8, half of its 16-high line.
  EXPECT_EQ(lay(make_row("Try it", kinds::TryOut{})), kY + 36 + 30 + 12);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::FieldHit, 2, 0, Rect{kInnerX, kY + 36, kInnerWidth, 30}}}));
  ASSERT_EQ(harness_.labels().size(), 1U);
  EXPECT_EQ(harness_.labels()[0].x, kInnerX + 22);
  EXPECT_FLOAT_EQ(harness_.labels()[0].y, centred_baseline(kY + 12 + 8, 13));
}

// For these kinds the row's rectangle ends with its 42-high line, 16 + 2 × 13, and the rest hangs
// below it. The next row must therefore start at the returned bottom, not at the rectangle's end:
// for the notice that is 100 + 42 + 52 = 194 against 142.
TEST_F(RowLayoutTest, ContinuationsBelowTheRowsLine) {
  struct Case {
    const char* name;
    RowKind kind;
    float below_line;  // from the 42-high line of a one-line label without a control
  };
  const std::vector<Case> cases{
      {"text area", kinds::TextArea{}, 96 + 12},
      {"notice", kinds::Notice{{"one", "two"}, 2}, 12 + 2 * 20},
      {"progress", kinds::Progress{"Downloading", 0.5F}, 20 + 6 + 8},
  };
  for (const Case& c : cases) {
    RowLayoutHarness harness;
    EXPECT_EQ(harness.lay(fonts_, make_row("Label", c.kind)), kY + 42 + c.below_line) << c.name;
    EXPECT_EQ(harness.rect().height, 42) << c.name;
  }
  // A tag list's switch sits on the line and the tags take 30 under it.
  EXPECT_EQ(lay(make_row("Tags", kinds::TagList{{}, "ok"})), kY + 49 + 30);
  EXPECT_EQ(lay(make_row("Input", kinds::TextArea{})), kY + 42 + 96 + 12);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::FieldHit, 1, 0, Rect{kInnerX, kY + 42, kInnerWidth, 96}}}));
}

// The block's figures come from the text block layout; only its placement is checked here.
TEST_F(RowLayoutTest, ATextBlockIsTheRowsBlockAndTheRowContinuesUnderIt) {
  const float bottom = lay(make_row("Result", kinds::TextBlock{{"one line"}, false}));
  const std::optional<TextBlockLayout>& block = harness_.layout().row_blocks.back();
  ASSERT_TRUE(block.has_value());
  // Like the kinds in the test above, the block adds to the returned bottom but not to the
  // rectangle, which stays at 42.
  EXPECT_EQ(bottom, kY + 42 + block->height);
  EXPECT_EQ(harness_.rect().height, 42);
}

TEST_F(RowLayoutTest, AMaskGridUnderTheTexts) {
  // No shaped option: columns of at least 90, at most 3; cells (500 − 24) / 3 wide, 18 high.
  const float bottom = lay(make_row("Fuzzy", kinds::MaskChecks{{"z zh", "c ch", "s sh", "n ng", "l n"}}));
  const std::vector<HitItem> cells = harness_.items();
  ASSERT_EQ(cells.size(), 5U);
  const float cell = (kInnerWidth - 24) / 3.0F;
  // Cells fill line by line, so the fifth of five in three columns is the second on the second
  // line: x 16 + 158.67 + 12, y 142 + 18 + 10 = 170.
  EXPECT_EQ(cells[4], (HitItem{HitKind::MaskHit, 0, 4, Rect{kInnerX + 12 + cell, kY + 42 + 28, cell, 18}}));
  EXPECT_EQ(bottom, kY + 42 + 2 * 18 + 10 + 13);
  // A mask grid counts as part of the row's rectangle, so rectangle and bottom agree: 42 + 36 + 10
  // + 13 = 101.
  EXPECT_EQ(harness_.rect().height, 42 + 2 * 18 + 10 + 13);
}

TEST_F(RowLayoutTest, ButtonRowsAndTheWideButton) {
  // "Browse" ceil(50.4 + 24) = 75 at the right end; its caption is on the button, no left text.
  EXPECT_EQ(lay(make_row("Browse", kinds::Button{RowAction(RowActionKind::BrowseEnglishApp)})), kY + 51);
  EXPECT_EQ(harness_.items(), (Items{{HitKind::ButtonHit, 0, 0, Rect{kRight - 75, kY + 13, 75, 25}}}));
  EXPECT_TRUE(harness_.labels().empty());
  ASSERT_EQ(harness_.details().size(), 1U);
  // The caption is checked for its baseline only; its x is 0 and not the button's left edge, 441.
  EXPECT_EQ(harness_.details()[0].x, 0.0F);
  EXPECT_FLOAT_EQ(harness_.details()[0].y, centred_baseline(kY + 25.5F, 12));

  // An emphasised button is a field wide (260) even with a tip, and draws its caption in medium.
  PageRow finish = make_row("Get started", kinds::Button{RowAction(RowActionKind::FinishWelcome)});
  finish.tip = "ignored";
  EXPECT_EQ(lay(finish), kY + 51);
  // By its text the button would be ceil(11 × 8.4 + 24) = 117 wide, so the 260 comes from the
  // emphasis. With no label on the left, no place is made for the tip's icon either.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::ButtonHit, 1, 0, Rect{kRight - 260, kY + 13, 260, 25}}}));
  EXPECT_TRUE(harness_.labels().empty());
  EXPECT_EQ(harness_.tip_icon(), std::nullopt);
  EXPECT_EQ(harness_.details()[0].weight, 1);
}

TEST_F(RowLayoutTest, KeyRowsShortcutsSlidersFieldsAndValues) {
  lay(make_row("Switch language", kinds::Shortcut{}));
  // The label's 15 × 9.1 → 137 + the 26 lead is clickable, beside the 168-wide key box.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::SwitchHit, 0, 0, Rect{kInnerX, kY + 15.5F, 163, 18}},
                                    {HitKind::ShortcutHit, 0, 0, Rect{kRight - 168, kY + 13, 168, 23}}}));

  lay(make_row("Volume", kinds::Slider{"%", 10, 100, 5}));
  // The slider is 180 wide and ends 8 + 31 before the right edge. The 31 agrees with "100%", the
  // longest value, at 4 × 7.7 = 30.8 rounded up.
  EXPECT_EQ(harness_.items(),
            (Items{{HitKind::SliderHit, 1, 0, Rect{kRight - 188 - 31, kY + 13, 180, 22}}}));

  kinds::TextFieldButton app{"Add", RowAction(RowActionKind::AddEnglishApp), true, "add"};
  lay(make_row("App", app));
  // "Add" ceil(25.2 + 24) = 50 inside the 260 field, the field 8 short of it.
  EXPECT_EQ(harness_.items(), (Items{{HitKind::FieldHit, 2, 0, Rect{kRight - 260, kY + 13, 202, 30}},
                                    {HitKind::SideButtonHit, 2, 0, Rect{kRight - 50, kY + 15.5F, 50, 25}}}));

  lay(make_row("Languages", kinds::ValueText{"12 languages"}));
  // The value follows the label in the same list, so it is the last run. Its x is its start: 516 −
  // 92.4 = 423.6, which makes it end at the right edge.
  const TextRun& value = harness_.labels().back();
  EXPECT_EQ(value.text, "12 languages");
  EXPECT_FLOAT_EQ(value.x, kRight - 12 * 7.7F);
  EXPECT_EQ(value.muted, 1);
}

TEST_F(RowLayoutTest, EveryKindGivesEveryPerRowListOneEntry) {
  const std::vector<RowKind> every_kind{
      kinds::Toggle{}, kinds::Segmented{{"A", "B"}}, kinds::Dropdown{{"A"}}, kinds::RadioList{{"A", "B\tC"}},
      kinds::Shortcut{}, kinds::KeyCaps{{"Ctrl", "A"}}, kinds::ToggleKeys{{"Ctrl"}}, kinds::Heading{},
      kinds::Feedback{}, kinds::Slider{"", 0, 16, 1}, kinds::MaskChecks{{"a", "b"}},
      kinds::Button{RowAction(RowActionKind::CheckForUpdate)}, kinds::WordPack{"en", "p", "Pack", {{"Get", true, 2}}},
      kinds::TextField{}, kinds::TextFieldButton{"Go", RowAction(RowActionKind::AddEnglishApp), true, "go"},
      kinds::Note{}, kinds::Expander{true}, kinds::KeyboardPreview{}, kinds::Notice{{"n"}, 0},
      kinds::TagList{{{"t", 1}}, "s"}, kinds::Progress{"p", 0.1F}, kinds::TextArea{}, kinds::TextBlock{{"x"}, true},
      kinds::CandidatePreview{}, kinds::ListItem{{button("Copy")}}, kinds::ButtonsRow{{button("Go")}, true},
      kinds::ButtonBar{{button("Go")}, false}, kinds::Radio{}, kinds::Tabs{{"a", "b"}}, kinds::ValueText{"v"},
      kinds::TryOut{}};
  // Fails when a kind is added to RowKind but not to the list above. It compares counts only, so
  // each kind has to be listed exactly once.
  ASSERT_EQ(every_kind.size(), std::variant_size_v<RowKind>);
  float y = kY;
  for (const RowKind& kind : every_kind) {
    PageRow row = make_row("Label", kind, "test.row", "Sub text");
    row.tip = "Tip";
    // Each row starts where the one before ended, as on a real page; the checks on the per-row
    // lists are made inside lay(). A sub text and a tip are set on each row so that kinds which
    // don't show them are tried with them too.
    const float bottom = harness_.lay(fonts_, row, kInnerWidth, y);
    EXPECT_GT(bottom, y) << kind.index();
    EXPECT_EQ(harness_.rect().y, y) << kind.index();
    y = bottom;
  }
  // Only the number of these ids is used, in the total at the end; a row laid out below for
  // another id needs an entry here as well.
  const std::vector<std::string_view> own_ids{"account.login", "ux.txt.login_phone", "skin", "backdrop", "app_theme"};
  harness_.lay(fonts_, make_row("Sign in", kinds::Button{RowAction(RowActionKind::SignIn)}, "account.login"));
  harness_.lay(fonts_, make_row("Phone", kinds::TextField{}, "ux.txt.login_phone"));
  for (const std::string_view id : {"skin", "backdrop", "app_theme"}) {
    harness_.lay(fonts_, make_row("Tiles", kinds::Segmented{{"A", "B"}}, id));
  }
  // One harness took all the rows, so the total shows that no call added two entries or none, the
  // rows with special ids included.
  EXPECT_EQ(harness_.layout().row_rects.size(), every_kind.size() + own_ids.size());
}

}  // namespace
}  // namespace tavn::settings_layout
