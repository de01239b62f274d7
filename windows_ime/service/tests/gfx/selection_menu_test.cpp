// SPDX-License-Identifier: Apache-2.0
#include "gfx/selection_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/menu_metrics.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "gfx/rect_fill.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "pixel_near.h"

namespace tavn {
namespace {

using testdata::near;

// What a fresh machine draws with, loaded once for every test.
FontStore& fonts() {
  // The statics are built in this order on the first call and destroyed in reverse, so the log and
  // the folders outlive the store. The comma expression installs the fonts before the store is
  // made from those folders.
  static testdata::CapturedLog log;
  static testdata::FontFolders folders;
  static FontStore store = (testdata::install_every_debian_font(folders), folders.store(log));
  return store;
}

// Three labels short enough that the menu keeps its minimum width, which makes the expected sizes
// plain numbers.
const std::vector<std::string> kShort = {"中文", "English", "设置"};
const std::vector<std::string> kChinese = {"简体中文", "繁體中文", "English", "全角标点", "候选词设置",
                                           "皮肤与外观", "关于 Tavn Type", "退出"};
const std::vector<std::string> kUyghur = {"ئۇيغۇرچە", "خەنزۇچە", "ئىنگلىزچە", "تەڭشەكلەر",
                                          "تېرە ۋە كۆرۈنۈش", "ھەققىدە", "ياردەم", "چېكىنىش"};

// Colours that tell each part of the picture apart.
ToolWindowColors probe_colors() {
  ToolWindowColors c;
  // Channels are either 0 or 1, so a fully covered pixel has bytes of exactly 0 or 255 and a
  // tolerance of 1 is enough in the checks.
  c.surface = {1, 1, 1, 1};
  c.border = {0, 0, 1, 1};
  c.text = {0, 0, 0, 1};
  c.accent = {1, 0, 0, 1};
  c.separator = {0, 1, 0, 1};
  c.hovered = {1, 1, 0, 1};
  c.pressed = {1, 0, 1, 1};
  c.theme.dark = false;
  return c;
}

// Hover, check, scroll and mouse button stay at their defaults, so a test sets just the fields it
// is about.
MenuPaintState probe_state() {
  MenuPaintState state;
  state.colors = probe_colors();
  return state;
}

MenuLayout layout(const std::vector<std::string>& items, std::uint32_t dpi = 96, float max_width = 1920,
                  float max_height = 1080, bool rtl = false, std::optional<unsigned> separator = std::nullopt) {
  // A separator index past the last item counts as no separator, and the index passed on is then
  // still the one asked for. Without an index, the flag is false and 0 is passed.
  const bool has_separator = separator && *separator < items.size();
  return layout_selection_menu(items, has_separator, separator.value_or(0), rtl, dpi, max_width, max_height, fonts());
}

// The limits accept pixels that are mostly covered: black or red ink over white needs about 65%
// coverage to bring a channel from 255 below 90. Edges of glyphs are therefore left out, and the
// counts in the tests are lower bounds of the ink.
bool redish(Rgba8 p) { return p.a > 128 && p.r > 160 && p.g < 90 && p.b < 90; }
bool darkish(Rgba8 p) { return p.a > 128 && p.r < 90 && p.g < 90 && p.b < 90; }

// Counts in a half-open rectangle cut to the picture. A negative left or top starts at 0, and a
// fractional one is truncated: 21 to 33 covers 12 columns, while 20.6 to 33 covers 13.
std::size_t count_in(const Pixmap& picture, float left, float top, float right, float bottom, bool (*what)(Rgba8)) {
  std::size_t n = 0;
  for (auto y = static_cast<std::uint32_t>(std::max(top, 0.0F)); y < std::min<float>(bottom, picture.height()); ++y) {
    for (auto x = static_cast<std::uint32_t>(std::max(left, 0.0F)); x < std::min<float>(right, picture.width()); ++x) {
      n += what(picture.pixel(x, y)) ? 1 : 0;
    }
  }
  return n;
}

TEST(MenuLayout, TheScaleCountsADpiBelow49As48) {
  EXPECT_EQ(menu_scale(0), 0.5F);
  EXPECT_EQ(menu_scale(48), 0.5F);
  EXPECT_EQ(menu_scale(49), 49.0F / 96.0F);
  EXPECT_EQ(menu_scale(96), 1.0F);
  EXPECT_EQ(menu_scale(144), 1.5F);
  // A dpi of 0 is laid out at half size: 176 becomes 88 and rows of 32 become 16, so the second
  // row starts at 16.
  const MenuLayout small = layout(kShort, 0);
  EXPECT_EQ(small.scale, 0.5F);
  EXPECT_EQ(small.margin, 3.0F);  // ceil 2.25
  EXPECT_EQ(small.width, 88.0F);
  EXPECT_EQ(small.rows[1], (MenuRow{16, 16, false}));
}

TEST(MenuLayout, At96DpiAShortMenuIs176WideWithRowsOf32AndAMarginOf5) {
  const MenuLayout empty = layout({});
  EXPECT_EQ(empty.width, 176.0F);
  EXPECT_EQ(empty.margin, 5.0F);
  EXPECT_TRUE(empty.rows.empty() && empty.labels.empty());
  EXPECT_EQ(empty.content_height, 0.0F);
  // An empty menu still has its padding of 6 above and 6 below.
  EXPECT_EQ(empty.height, 12.0F);

  const MenuLayout three = layout(kShort);
  EXPECT_EQ(three.scale, 1.0F);
  EXPECT_EQ(three.width, 176.0F);
  EXPECT_EQ(three.margin, 5.0F);
  EXPECT_EQ(three.rows, (std::vector<MenuRow>{{0, 32, false}, {32, 32, false}, {64, 32, false}}));
  EXPECT_EQ(three.labels, kShort);
  EXPECT_EQ(three.content_height, 96.0F);
  // Three rows of 32 and the padding of 12.
  EXPECT_EQ(three.height, 108.0F);
  EXPECT_FALSE(three.rtl);
  // The row as painted and hit-tested: inside the margin and the padding.
  EXPECT_EQ(menu_row_box(three, 0, 0), (MenuRowBox{11, 11, 164, 32, true}));
  EXPECT_EQ(menu_row_box(three, 2, 0), (MenuRowBox{11, 75, 164, 32, true}));
}

TEST(MenuLayout, TheChromeIs52AroundTheWidestLabel) {
  const std::vector<std::string> items = {"设置", "候选词窗口与皮肤外观的设置"};
  const float widest = text_advance(fonts(), items[1], 13, 0);
  // 124 is what the minimum width of 176 leaves after the 52 around a label. A narrower label
  // would not change the width, and the next check would prove nothing.
  ASSERT_GT(widest, 124.0F);
  const MenuLayout wide = layout(items);
  EXPECT_EQ(wide.width, std::ceil(52 + widest));
  EXPECT_EQ(wide.labels, items);
}

TEST(MenuLayout, EightItemsWithASeparatorBeforeTheLast) {
  const MenuLayout menu = layout(kChinese, 96, 1920, 1080, false, 7);
  ASSERT_EQ(menu.rows.size(), 8U);
  // Seven rows take 224 pixels, the separator adds a gap of 9, so the last row starts at 233 and
  // ends at 265. The padding of 12 makes the height 277.
  EXPECT_EQ(menu.content_height, 265.0F);
  EXPECT_EQ(menu.rows[6], (MenuRow{192, 32, false}));
  EXPECT_EQ(menu.rows[7], (MenuRow{233, 32, true}));
  for (std::size_t i = 0; i < 7; ++i) EXPECT_FALSE(menu.rows[i].separator_before) << i;
  EXPECT_EQ(menu.height, 277.0F);
}

TEST(MenuLayout, ASeparatorIndexOfZeroPlacesNone) {
  // Two ways to get no separator: the flag set with index 0, and an index of 3 with the flag off.
  // The layout function is called directly because the helper above cannot pass the second
  // combination.
  for (const MenuLayout& menu : {layout_selection_menu(kChinese, true, 0, false, 96, 1920, 1080, fonts()),
                                 layout_selection_menu(kChinese, false, 3, false, 96, 1920, 1080, fonts())}) {
    EXPECT_EQ(menu.content_height, 256.0F);
    for (const MenuRow& row : menu.rows) EXPECT_FALSE(row.separator_before);
  }
}

// The labels' prefixes of whole characters.
std::vector<std::string> prefixes(std::string_view text) {
  // The list starts with the empty string and ends with the whole text: two characters give three
  // prefixes. The loop advances by the byte length of the character at hand, so it ends only if
  // that length is above zero.
  std::vector<std::string> out{""};
  for (std::size_t at = 0; at < text.size();) {
    at += char_length_at(text.substr(at));
    out.emplace_back(text.substr(0, at));
  }
  return out;
}

TEST(MenuLayout, ALongLabelBecomesItsLongestFittingPrefixAndAnEllipsis) {
  const std::vector<std::string> items = {"设置", "Preferences of the candidate window",
                                          "候选词窗口与皮肤外观的全部设置"};
  const MenuLayout menu = layout(items, 96, 150);
  EXPECT_EQ(menu.width, 150.0F);
  // The 52 pixels around a label are kept when the width is limited, which leaves 98 for the text.
  const float available = 150 - 52;
  EXPECT_EQ(menu.labels[0], "设置");
  for (std::size_t i = 1; i < 3; ++i) {
    const std::string& label = menu.labels[i];
    ASSERT_TRUE(label.ends_with("\u2026")) << label;
    // The ellipsis is 3 bytes in UTF-8. What is left in front of it has to be one of the prefixes,
    // which shows that no character was cut in the middle.
    const std::string kept = label.substr(0, label.size() - 3);
    const auto all = prefixes(items[i]);
    const auto at = std::find(all.begin(), all.end(), kept);
    ASSERT_NE(at, all.end()) << label;
    // The kept part must not be the whole item, since the last check reads the prefix after it.
    ASSERT_NE(at + 1, all.end());
    EXPECT_FALSE(kept.empty());
    // Longest means both of these: the label fits in 98 pixels, and with one more character before
    // the ellipsis it no longer does.
    EXPECT_LE(text_advance(fonts(), label, 13, 0), available) << label;
    EXPECT_GT(text_advance(fonts(), *(at + 1) + "\u2026", 13, 0), available) << label;
  }
}

TEST(MenuLayout, WhenNotOneCharacterFitsTheLabelIsTheEllipsis) {
  // The work area is narrower than any menu: one em of text is left, 13 pixels.
  const MenuLayout menu = layout({"WWWW", "中文输入", "i"}, 96, 0);
  EXPECT_EQ(menu.width, 65.0F);
  EXPECT_EQ(menu.labels[0], "\u2026");
  EXPECT_EQ(menu.labels[1], "\u2026");
  // A label that fits in the 13 pixels is left whole; the ellipsis replaces text only where
  // something has to go.
  EXPECT_EQ(menu.labels[2], "i");
}

TEST(MenuLayout, AMenuTallerThanTheWorkAreaShowsOneRowAtLeast) {
  const MenuLayout menu = layout(kChinese, 96, 1920, 20);
  EXPECT_EQ(menu.content_height, 256.0F);
  // One row of 32 and the padding of 12 are the floor, so a limit of 20 gives 44. A limit of 100
  // is above the floor and is taken as it is. The content height stays 256 in the first case,
  // because the rows keep their full places and are reached by scrolling.
  EXPECT_EQ(menu.height, 44.0F);
  const MenuLayout limited = layout(kChinese, 96, 1920, 100);
  EXPECT_EQ(limited.height, 100.0F);
}

TEST(MenuLayout, At144DpiTheCheckBoxIs18PixelsAndItsStroke2_4) {
  const MenuLayout menu = layout(kShort, 144);
  EXPECT_EQ(menu.scale, 1.5F);
  EXPECT_EQ(menu.margin, 7.0F);  // ceil 6.75
  EXPECT_EQ(menu.width, 264.0F);
  EXPECT_EQ(menu.rows[1], (MenuRow{48, 48, false}));
  EXPECT_EQ(menu.height, 162.0F);
  const MenuRowPlacement p = menu_row_placement(menu, 0, 0, fonts());
  // The row starts after the margin of 7 and the padding of 9, and is 264 − 2 × 9 = 246 wide.
  EXPECT_EQ(p.row, (MenuRowBox{16, 16, 246, 48, true}));
  EXPECT_EQ(p.check_size, 18.0F);
  EXPECT_FLOAT_EQ(p.check_stroke, 2.4F);
  EXPECT_EQ(p.check_x, 31.0F);
  // The box is centred in the row: 16 + (48 − 18) / 2 = 31. Its left edge is the row's 16 plus 15,
  // which happens to be the same number.
  EXPECT_EQ(p.check_y, 31.0F);
  EXPECT_EQ(p.label_x, 61.0F);  // 16 + 15 + 30
}

TEST(MenuLayout, ARightToLeftMenuPutsTheCheckAtTheRightAndEndsItsLabelsBeforeIt) {
  const MenuLayout ltr = layout(kChinese);
  const MenuLayout rtl = layout(kUyghur, 96, 1920, 1080, true);
  EXPECT_TRUE(rtl.rtl);
  const MenuRowPlacement left = menu_row_placement(ltr, 0, 0, fonts());
  // At 96 dpi the check column starts 10 into the row at 11, and the label starts 30 into it, at
  // 41.
  EXPECT_EQ(left.check_x, 21.0F);
  EXPECT_EQ(left.check_y, 21.0F);
  EXPECT_EQ(left.check_size, 12.0F);
  EXPECT_EQ(left.label_x, 41.0F);
  for (std::size_t i = 0; i < rtl.rows.size(); ++i) {
    const MenuRowPlacement right = menu_row_placement(rtl, i, 0, fonts());
    const float x0 = right.row.x;
    const float rw = right.row.width;
    // The same distances counted from the right edge: 10 of space, then the 12-pixel box. The
    // label's end, not its start, lies 30 before that edge, so its start depends on the measured
    // text.
    EXPECT_EQ(right.check_x, x0 + rw - 10 - 12) << i;
    EXPECT_FLOAT_EQ(right.label_x + text_advance(fonts(), rtl.labels[i], 13, 0), x0 + rw - 30) << i;
  }

  // The mark is drawn where the placement says: at the right, and nothing of it at the left.
  MenuPaintState state = probe_state();
  state.checked_index = 0;
  const auto rtl_picture = paint_menu_rows(rtl, state, fonts());
  const auto ltr_picture = paint_menu_rows(ltr, state, fonts());
  ASSERT_TRUE(rtl_picture && ltr_picture);
  const MenuRowPlacement right = menu_row_placement(rtl, 0, 0, fonts());
  const auto box = [](const Pixmap& picture, float x, float y) {
    return count_in(picture, x, y, x + 12, y + 12, redish);
  };
  // Both boxes are looked at in both pictures, so a mark drawn on both sides, or on the wrong one,
  // fails.
  EXPECT_GT(box(*rtl_picture, right.check_x, right.check_y), 10U);
  EXPECT_EQ(box(*rtl_picture, left.check_x, left.check_y), 0U);
  EXPECT_GT(box(*ltr_picture, left.check_x, left.check_y), 10U);
  EXPECT_EQ(box(*ltr_picture, right.check_x, right.check_y), 0U);
  // The checked label is in the accent, right-aligned before the check column.
  EXPECT_GT(count_in(*rtl_picture, right.label_x, 11, right.check_x - 10, 43, redish), 20U);
  // No dark pixel may remain in the label's area, which shows that the accent replaces the text
  // colour and is not drawn beside it.
  EXPECT_EQ(count_in(*rtl_picture, right.label_x, 11, right.check_x - 10, 43, darkish), 0U);
}

TEST(MenuLayout, ASpacesOnlyLabelTakesTheFallbackBaseline) {
  const MenuLayout menu = layout({"   ", "Hg", "设置"});
  EXPECT_FALSE(measure_ink_extent(fonts(), "   ", 13, 0));
  // round(11 + 16 + 0.35 × 13) = round(31.55)
  EXPECT_EQ(menu_row_placement(menu, 0, 0, fonts()).baseline, 32.0F);
  for (std::size_t i = 1; i < 3; ++i) {
    // The extent is counted from the baseline, downwards. With ink from −9 to 1 its middle is −4;
    // row 1 has its middle at 43 + 16 = 59, so the baseline would be 63.
    const auto ink = measure_ink_extent(fonts(), menu.labels[i], 13, 0);
    ASSERT_TRUE(ink);
    const float row_y = 11 + 32 * static_cast<float>(i);
    const float baseline = menu_row_placement(menu, i, 0, fonts()).baseline;
    EXPECT_EQ(baseline, std::round(row_y + 16 - (ink->top + ink->bottom) / 2));
    // The ink is centred in the row to the rounding of the baseline.
    EXPECT_NEAR(baseline + (ink->top + ink->bottom) / 2, row_y + 16, 0.5F);
  }
  // Scrolled rows move with the scroll.
  EXPECT_EQ(menu_row_placement(menu, 0, 7, fonts()).baseline, 25.0F);
}

TEST(MenuPainter, ThePictureIsTheCardAndItsMargin) {
  const MenuLayout menu = layout(kShort);
  const auto picture = paint_menu_rows(menu, probe_state(), fonts());
  ASSERT_TRUE(picture);
  // The card of 176 by 108 has a margin of 5 on each side, hence 186 by 118.
  EXPECT_EQ(picture->width(), 186U);
  EXPECT_EQ(picture->height(), 118U);
  EXPECT_EQ(picture->pixel(0, 0).a, 0);                          // the margin's corner is transparent
  EXPECT_TRUE(near(picture->pixel(93, 5), {0, 0, 255, 255}, 1));  // the one-pixel border
  EXPECT_TRUE(near(picture->pixel(93, 6), {255, 255, 255, 255}, 1));
  // Labels in the text colour, none in the accent without a checked row.
  EXPECT_GT(count_in(*picture, 41, 11, 175, 107, darkish), 50U);
  EXPECT_EQ(count_in(*picture, 0, 0, 186, 118, redish), 0U);
}

TEST(MenuPainter, AWidthNoPictureCanHaveGivesNone) {
  // Filled by hand and without rows, so that the size alone is put to the test. Not-a-number
  // compares false with everything, so a limit written as a simple comparison can let it through.
  MenuLayout menu;
  menu.width = 600'000'000.0F;
  menu.height = 10;
  EXPECT_FALSE(paint_menu_rows(menu, probe_state(), fonts()));
  // Negative and not-a-number sides are raised to one pixel.
  menu.width = -50;
  menu.height = std::nanf("");
  const auto tiny = paint_menu_rows(menu, probe_state(), fonts());
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->width(), 1U);
  EXPECT_EQ(tiny->height(), 1U);
}

TEST(MenuPainter, TheSeparatorIsALineInTheGapAboveItsRow) {
  const MenuLayout menu = layout(kChinese, 96, 1920, 1080, false, 7);
  const auto picture = paint_menu_rows(menu, probe_state(), fonts());
  ASSERT_TRUE(picture);
  // Row 7 starts at 5 + 6 + 233 = 244; the line is round(244 − 4.5 − 0.5) = 239, one pixel high,
  // from 11 + 10 to 11 + 164 − 10.
  EXPECT_TRUE(near(picture->pixel(100, 239), {0, 255, 0, 255}, 1));
  // The ends are exclusive on the right: 21 and 164 are the first and last pixels of the line, 20
  // and 165 are already surface, as are the rows above and below.
  EXPECT_TRUE(near(picture->pixel(21, 239), {0, 255, 0, 255}, 1));
  EXPECT_TRUE(near(picture->pixel(164, 239), {0, 255, 0, 255}, 1));
  EXPECT_TRUE(near(picture->pixel(20, 239), {255, 255, 255, 255}, 1));
  EXPECT_TRUE(near(picture->pixel(165, 239), {255, 255, 255, 255}, 1));
  EXPECT_TRUE(near(picture->pixel(100, 238), {255, 255, 255, 255}, 1));
  EXPECT_TRUE(near(picture->pixel(100, 240), {255, 255, 255, 255}, 1));
}

TEST(MenuPainter, TheHoveredRowIsFilledAndThePressedOneInThePressedColour) {
  const MenuLayout menu = layout(kShort);
  MenuPaintState state = probe_state();
  state.hover_index = 1;
  const auto hovered = paint_menu_rows(menu, state, fonts());
  // The hovered row stays the same; the mouse button alone changes the fill to the pressed colour.
  // The sampled x of 15 lies left of the check column at 21, so neither mark nor text can be under
  // it.
  state.mouse_down = true;
  const auto pressed = paint_menu_rows(menu, state, fonts());
  ASSERT_TRUE(hovered && pressed);
  // Row 1 spans 11..175 × 43..75; its corners are rounded by 6.
  EXPECT_TRUE(near(hovered->pixel(15, 59), {255, 255, 0, 255}, 1));
  EXPECT_TRUE(near(pressed->pixel(15, 59), {255, 0, 255, 255}, 1));
  EXPECT_TRUE(near(hovered->pixel(11, 43), {255, 255, 255, 255}, 8));  // outside the rounded corner
  EXPECT_TRUE(near(hovered->pixel(15, 41), {255, 255, 255, 255}, 1));  // above the row
  EXPECT_TRUE(near(hovered->pixel(15, 27), {255, 255, 255, 255}, 1));  // row 0 stays
}

// The rows are drawn through the card's inside, one pixel in from its edge.
TEST(MenuPainter, TheHoverFillAndScrolledRowsNeverCoverTheBorder) {
  const MenuLayout menu = layout(kChinese, 96, 1920, 100);
  ASSERT_EQ(menu.height, 100.0F);
  MenuPaintState state = probe_state();
  state.scroll = 20;
  // The picture without a hovered row is the reference: the border and the margin must not change
  // when a fill reaches past the card.
  const auto plain = paint_menu_rows(menu, state, fonts());
  // Row 0 reaches from 11 − 20 = −9 to 23, over the top edge at 5; row 3 from 87 to 119, over the
  // bottom edge at 105.
  state.hover_index = 0;
  const auto top = paint_menu_rows(menu, state, fonts());
  state.hover_index = 3;
  const auto bottom = paint_menu_rows(menu, state, fonts());
  ASSERT_TRUE(plain && top && bottom);
  // The columns stop 4 pixels short of the row's ends at 11 and 175, where the fill's rounded
  // corners would blur the comparison.
  for (std::uint32_t x = 15; x < 171; ++x) {
    for (std::uint32_t y = 0; y <= 5; ++y) ASSERT_EQ(top->pixel(x, y), plain->pixel(x, y)) << x << "," << y;
    for (std::uint32_t y = 104; y < 110; ++y) ASSERT_EQ(bottom->pixel(x, y), plain->pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(near(plain->pixel(x, 5), {0, 0, 255, 255}, 1)) << x;
    EXPECT_TRUE(near(plain->pixel(x, 104), {0, 0, 255, 255}, 1)) << x;
  }
  // The first and last lines inside the border are filled, so the clip holds the fill back at the
  // border and no earlier.
  EXPECT_TRUE(near(top->pixel(15, 6), {255, 255, 0, 255}, 1));
  EXPECT_TRUE(near(bottom->pixel(15, 103), {255, 255, 0, 255}, 1));
}

TEST(MenuPainter, RowsOutsideTheCardAreSkippedAndTheRestClipped) {
  const MenuLayout menu = layout(kChinese, 96, 1920, 20);
  ASSERT_EQ(menu.height, 44.0F);
  // Scrolled by 100: row 2 reaches from −25 to 7, row 4 starts at 39 with its separator room
  // below the card's bottom at 49.
  const bool shown[] = {false, false, true, true, true, false, false, false};
  // A row counts as shown when part of it lies on the card, which runs from 5 to 49. Row 1 ends at
  // −25 and row 5 starts at 71, so both are out; row 3, from 7 to 39, is shown whole.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(menu_row_box(menu, i, 100).shown, shown[i]) << i;
  MenuPaintState state = probe_state();
  state.scroll = 100;
  const auto picture = paint_menu_rows(menu, state, fonts());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 186U);
  EXPECT_EQ(picture->height(), 54U);
  // The card alone, without rows: everything outside its inside is the same.
  MenuLayout card = menu;
  card.rows.clear();
  card.labels.clear();
  const auto empty = paint_menu_rows(card, state, fonts());
  ASSERT_TRUE(empty);
  for (std::uint32_t y = 0; y < 54; ++y) {
    for (std::uint32_t x = 0; x < 186; ++x) {
      // Outside the clip (6, 6, 174, 42): the border, the shadow and the margin.
      if (y <= 5 || y >= 48 || x <= 5 || x >= 180) {
        ASSERT_EQ(picture->pixel(x, y), empty->pixel(x, y)) << x << "," << y;
      }
    }
  }
  // Text has to remain inside the clip, or a painter that skipped the rows altogether would pass.
  EXPECT_GT(count_in(*picture, 16, 6, 170, 48, darkish), 50U);
}

TEST(MenuPainter, TheCheckedRowsLabelIsInTheAccent) {
  const MenuLayout menu = layout(kShort);
  MenuPaintState state = probe_state();
  state.checked_index = 1;
  const auto picture = paint_menu_rows(menu, state, fonts());
  ASSERT_TRUE(picture);
  // The label of row 1 lies between 43 and 75. The row above is checked too, so that the accent
  // cannot spread to an unchecked label.
  EXPECT_GT(count_in(*picture, 41, 43, 175, 75, redish), 20U);
  EXPECT_EQ(count_in(*picture, 41, 43, 175, 75, darkish), 0U);
  EXPECT_EQ(count_in(*picture, 41, 11, 175, 43, redish), 0U);
  EXPECT_GT(count_in(*picture, 21, 53, 33, 65, redish), 10U);  // the mark in its 12-pixel box
}

TEST(MenuPainter, WithoutFontsTheMenuKeepsItsMinimumSize) {
  testdata::CapturedLog log;
  // No fonts are installed, so there is nothing to measure the labels with: the width falls back
  // to 176 and the labels stay uncut. The height still comes from the rows, 8 × 32 + 12 = 268.
  testdata::FontFolders none;
  FontStore store = none.store(log);
  const MenuLayout menu = layout_selection_menu(kChinese, false, 0, false, 96, 1920, 1080, store);
  EXPECT_EQ(menu.width, 176.0F);
  EXPECT_EQ(menu.labels, kChinese);
  EXPECT_EQ(menu.height, 268.0F);
  MenuPaintState state = probe_state();
  state.hover_index = 2;
  const auto picture = paint_menu_rows(menu, state, store);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(near(picture->pixel(93, 5), {0, 0, 255, 255}, 1));
  // Row 2 runs from 75 to 107 and 91 is its middle; the fill does not depend on text being
  // drawable.
  EXPECT_TRUE(near(picture->pixel(15, 91), {255, 255, 0, 255}, 1));
}

// A repaint keeps what the thread measured and allocated for the menu painted before it; any
// other menu, store or thread gives the picture a first paint gives.
TEST(MenuPainter, ARepaintIsTheSameAsAFirstPaint) {
  const MenuLayout rtl = layout(kUyghur, 96, 1920, 300, true, 5);
  const MenuLayout ltr = layout(kChinese, 144);
  MenuPaintState state = probe_state();
  state.checked_index = 1;
  state.hover_index = 3;
  const auto first = paint_menu_rows(rtl, state, fonts());
  ASSERT_TRUE(first);
  // The second paint of the same menu must equal the first. Painting another menu at another scale
  // in between, then this one again, shows that nothing of the other one is carried over.
  EXPECT_EQ(paint_menu_rows(rtl, state, fonts()), first);
  ASSERT_TRUE(paint_menu_rows(ltr, state, fonts()));
  EXPECT_EQ(paint_menu_rows(rtl, state, fonts()), first);

  testdata::CapturedLog log;
  testdata::FontFolders none;
  FontStore empty = none.store(log);
  const auto without_fonts = paint_menu_rows(rtl, state, empty);
  ASSERT_TRUE(without_fonts);
  // A picture without text has to differ, which shows that measurements made with the full store
  // are not used for the empty one. The paint after it checks the opposite direction.
  EXPECT_NE(without_fonts, first);
  EXPECT_EQ(paint_menu_rows(rtl, state, fonts()), first);

  std::optional<Pixmap> elsewhere;
  // The thread writes into a local captured by reference; joining before the comparison makes that
  // access ordered.
  std::thread([&] { elsewhere = paint_menu_rows(rtl, state, fonts()); }).join();
  EXPECT_EQ(elsewhere, first);
}

// Pictures of menus to be looked at, each over the window background of its palette.
void write_for_review(const std::string& name, const Pixmap& menu, const ToolWindowColors& colors) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "tool_windows";
  std::filesystem::create_directories(folder);
  // The menu gets 12 pixels of background on each side. The background is filled first, because
  // the menu's own margin is transparent and would otherwise show nothing behind it. A failed
  // assertion in here leaves this helper and not the test that called it.
  auto shown = Pixmap::create(menu.width() + 24, menu.height() + 24);
  ASSERT_TRUE(shown);
  fill_rect_path(*shown, 0, 0, static_cast<float>(shown->width()), static_cast<float>(shown->height()),
                 colors.background);
  draw_pixmap(*shown, 12, 12, menu);
  const auto png = encode_png(*shown);
  ASSERT_TRUE(png) << png.error();
  std::ofstream(folder / (name + ".png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

TEST(MenuPainter, MenusAreWrittenForReview) {
  struct Sample {
    std::string name;
    const std::vector<std::string>* items;
    bool rtl;
  };
  for (const Sample& sample : {Sample{"zh-ltr", &kChinese, false}, Sample{"ug-rtl", &kUyghur, true}}) {
    for (const bool dark : {false, true}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        const MenuLayout menu = layout(*sample.items, dpi, 1920, 1080, sample.rtl, 6);
        // A new state for each picture, since the colours depend on the dark flag; the separator
        // before row 6 and the marked rows 0 and 2 are the same throughout.
        MenuPaintState state;
        state.colors = tool_window_palette(resolve_skin_palette(Skin::Indigo, dark), AppTheme::Indigo);
        state.checked_index = 0;
        state.hover_index = 2;
        const auto picture = paint_menu_rows(menu, state, fonts());
        ASSERT_TRUE(picture);
        write_for_review("menu-" + sample.name + (dark ? "-dark-" : "-light-") + std::to_string(dpi), *picture,
                         state.colors);
      }
    }
  }
  MenuPaintState state;
  state.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  state.checked_index = 1;
  state.hover_index = 1;
  std::vector<std::string> long_labels = kChinese;
  long_labels[1] = "候选词窗口、皮肤外观与快捷键的全部设置";
  long_labels[4] = "Preferences of the candidate window and the skins";
  // A limit of 200 leaves 148 for text, so the two long labels are shortened while the short ones
  // stay.
  const MenuLayout cut = layout(long_labels, 96, 200);
  const auto cut_picture = paint_menu_rows(cut, state, fonts());
  ASSERT_TRUE(cut_picture);
  write_for_review("menu-truncated-light-96", *cut_picture, state.colors);

  state.checked_index = 3;
  state.hover_index = 4;
  // With a scroll of 70 on a card 150 high, the checked row 3 runs from 37 to 69 and the hovered
  // row 4 from 69 to 101, so both are in sight.
  state.scroll = 70;
  const MenuLayout tall = layout(kChinese, 96, 1920, 150, false, 7);
  const auto scrolled = paint_menu_rows(tall, state, fonts());
  ASSERT_TRUE(scrolled);
  write_for_review("menu-scrolled-light-96", *scrolled, state.colors);
  state.mouse_down = true;
  const auto pressed = paint_menu_rows(tall, state, fonts());
  ASSERT_TRUE(pressed);
  write_for_review("menu-scrolled-pressed-light-96", *pressed, state.colors);
}

}  // namespace
}  // namespace tavn
