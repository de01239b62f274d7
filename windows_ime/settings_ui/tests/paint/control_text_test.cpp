// SPDX-License-Identifier: Apache-2.0
// The texts inside controls: their sizes, where they start, when they are shortened, and
// Mongolian turned to run downwards, on Debian's fonts where glyphs matter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "gfx/text_draw.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/shape_parts.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {
namespace {

using namespace testing;
using settings_layout::text_width;

// Two words with a space between; the tests below expect this script to get a vertical box where
// Latin labels get a horizontal start.
constexpr const char* kMongolian = "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ";

// The ink inside the box only, relative to the whole picture.
std::optional<InkBounds> ink_within(const Pixmap& p, const Rect& box, const Rgba8& background = {}) {
  // The casts drop fractions, so the scan starts in the pixel holding the left or top edge and
  // ends before the one holding the right or bottom edge. Edges must not be negative, since
  // converting a negative float to unsigned is undefined; ends past the picture are cut by
  // ink_bounds_in. The background is compared exactly, so pass the very bytes the fill leaves.
  return ink_bounds_in(p, static_cast<std::uint32_t>(box.x), static_cast<std::uint32_t>(box.y),
                       static_cast<std::uint32_t>(box.right()), static_cast<std::uint32_t>(box.bottom()), background);
}

TEST(ControlTextSizes, TabPillAndSelectBoxRoundTheirHalfPixelSizes) {
  FontStore& fonts = debian_font_store();
  struct Case {
    float scale, tab, select;
  };
  // The expected sizes fit 11.5 for the tab and 12.5 for the select box, scaled first and rounded
  // afterwards: at 1.5 they give 17.25 and 18.75, hence 17 and 19.
  for (const Case c : {Case{1, 12, 13}, Case{1.5F, 17, 19}, Case{2, 23, 25}}) {
    EXPECT_FLOAT_EQ(tab_pill_label(fonts, {0, 0, 120, 30}, "General", false, c.scale).size, c.tab) << c.scale;
    EXPECT_FLOAT_EQ(select_box_value(fonts, {0, 0, 200, 32}, "Pinyin", c.scale, false).size, c.select) << c.scale;
  }
}

TEST(ControlTextSizes, ButtonAndValueTextScaleTheirDipSize) {
  FontStore& fonts = debian_font_store();
  EXPECT_FLOAT_EQ(button_label(fonts, {0, 0, 100, 30}, "OK", false, 12, 1.5F).size, 18);
  EXPECT_FLOAT_EQ(button_label(fonts, {0, 0, 100, 30}, "OK", false, 11, 1.5F).size, 17);  // 16.5 away from zero
  // 13 × 1.5 is 19.5, which rounds to 20. The 16.5 case above is the one that tells rounding away
  // from zero from rounding to even, which would give 16.
  EXPECT_FLOAT_EQ(value_text_placement(fonts, {0, 0, 100, 30}, "hint", 13, false, false, 1.5F).size, 20);
}

TEST(TabPillLabel, SelectedIsMediumAndShortenedToThePill) {
  FontStore& fonts = debian_font_store();
  const Rect box{10, 5, 60, 28};
  const auto selected = tab_pill_label(fonts, box, "Appearance and themes", true, 1);
  EXPECT_EQ(selected.weight, 1);
  EXPECT_NE(selected.text, "Appearance and themes");
  EXPECT_TRUE(selected.text.ends_with("…"));
  // Measured at the rounded size and medium weight the label is drawn with. The 60-pixel pill
  // keeps 10 pixels free, which leaves 50 for the text, ellipsis included.
  EXPECT_LE(text_width(fonts, selected.text, 12, 1), 50.0F);
  const auto plain = tab_pill_label(fonts, box, "Keys", false, 1);
  EXPECT_EQ(plain.weight, 0);
  EXPECT_EQ(plain.text, "Keys");
  // The offset within the pill is rounded, so the text starts on a whole pixel when the pill does.
  EXPECT_FLOAT_EQ(plain.x, 10 + std::round((60 - text_width(fonts, "Keys", 12, 0)) / 2));
}

TEST(ButtonLabel, NeverShortenedEvenWhenItOverflows) {
  FontStore& fonts = debian_font_store();
  const Rect box{20, 10, 40, 26};
  const std::string label = "Download every dictionary";
  const auto placed = button_label(fonts, box, label, false, 12, 1);
  EXPECT_EQ(placed.text, label);
  // The label is wider than 40 pixels, so centring alone would give a negative offset and a start
  // left of 20.
  EXPECT_FLOAT_EQ(placed.x, 20) << "centred, but never before the button's start";
  Pixmap p = blank(300, 50);
  draw_button(p, fonts, box, label, false, true, 12, 1, light_palette());
  // The button ends at x = 60, so this box begins one column beyond it, and the untouched picture
  // there is transparent, which is the default background. Reaching past 150 then needs the label
  // itself, not a soft edge of the button.
  const auto ink = ink_within(p, {61, 0, 239, 50});
  ASSERT_TRUE(ink) << "the label runs on past the button";
  EXPECT_GT(ink->right, 150U);
}

TEST(ButtonLabel, PrimaryLabelsAreMediumAndCentred) {
  FontStore& fonts = debian_font_store();
  const Rect box{0, 0, 120, 30};
  const auto placed = button_label(fonts, box, "Save", true, 12, 1);
  EXPECT_EQ(placed.weight, 1);
  EXPECT_FLOAT_EQ(placed.x, std::round((120 - text_width(fonts, "Save", 12, 1)) / 2));
  const auto ink = settings_layout::ink_extent(fonts, "Save", 12, 1);
  // The ink extent is relative to the baseline, so adding its middle to the baseline gives the
  // ink's centre in the button: half of 30. It is the ink that is centred, not the font's line
  // height.
  EXPECT_NEAR(placed.baseline + (ink.top + ink.bottom) / 2, 15, 1e-4);
}

TEST(MongolianLabels, ButtonsTabsAndSelectBoxesStandThemUpright) {
  FontStore& fonts = debian_font_store();
  const auto button = button_label(fonts, {10, 20, 40, 120}, kMongolian, false, 12, 1);
  ASSERT_TRUE(button.vertical);
  // At scale 1 the label gives up 8 pixels at the top and bottom: 20 + 8 = 28 and 120 - 16 = 104.
  // The width stays whole.
  EXPECT_EQ(*button.vertical, (Rect{10, 28, 40, 104}));
  EXPECT_EQ(button.text, kMongolian) << "never shortened";
  const auto tab = tab_pill_label(fonts, {0, 0, 30, 100}, kMongolian, true, 1.5F);
  ASSERT_TRUE(tab.vertical);
  // The tab's inset is 10 and grows with the scale: 10 × 1.5 = 15 at each end, leaving 100 - 30 =
  // 70.
  EXPECT_EQ(*tab.vertical, (Rect{0, 15, 30, 70}));
  const auto select = select_box_value(fonts, {10, 20, 200, 60}, kMongolian, 1, false);
  ASSERT_TRUE(select.vertical);
  // The column is as long as the text, rounded up, but at most the box's height of 60 less 6. It
  // is then centred on y = 20 + 30 = 50.
  const float length = std::min(std::ceil(text_width(fonts, kMongolian, 13, 0)), 54.0F);
  EXPECT_FLOAT_EQ(select.vertical->width, 17);                 // 13 + 4
  EXPECT_FLOAT_EQ(select.vertical->x, 210 - 19 - 17);          // before the chevrons
  EXPECT_FLOAT_EQ(select.vertical->height, length);
  EXPECT_FLOAT_EQ(select.vertical->y, 50 - length / 2);
  const auto select_rtl = select_box_value(fonts, {10, 20, 200, 60}, kMongolian, 1, true);
  // Right to left, the same 19 pixels are kept at the left edge instead: 10 + 19.
  EXPECT_FLOAT_EQ(select_rtl.vertical->x, 29);
}

TEST(MongolianLabels, AButtonDrawsItsMongolianLabelRunningDown) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const Rect box{10, 10, 40, 160};
  Pixmap p = blank(60, 180);
  draw_button(p, fonts, box, kMongolian, false, true, 14, 1, palette);
  // The box stays clear of the button's edges, and its background is the card colour that fills a
  // plain button. It starts at row 14, four rows above the expected inset at 18, so a label drawn
  // too high would show up.
  const auto ink = ink_within(p, {16, 14, 28, 148}, premultiplied(card(palette)));
  ASSERT_TRUE(ink);
  EXPECT_GT(ink->height(), 2 * ink->width()) << "a column, not a line";
  EXPECT_GE(ink->top, 18U) << "inside the 8-pixel inset";
}

TEST(VerticalText, IsTheHorizontalLineTurnedExactlyAQuarterClockwise) {
  FontStore& fonts = debian_font_store();
  const Color ink{0.1F, 0.2F, 0.3F, 1};
  const Rect box{7, 11, 24, 90};
  Pixmap p = blank(40, 110);
  draw_vertical_text(p, fonts, box, "Abc", 16, ink);

  // The picture has the box's sides swapped, 90 by 24, with the text starting at 0 and centred on
  // row 12, half the box's width. Turned clockwise it is 24 by 90, and the line's left end becomes
  // the top.
  Pixmap line = blank(90, 24);
  draw_text_centred_on(line, fonts, "Abc", 0, 12, 16, ink);
  // Without ink here the comparison below would pass on two empty pictures.
  ASSERT_TRUE(ink_bounds(line));
  const Pixmap turned = turned_clockwise(line);
  for (std::uint32_t y = 0; y < 110; ++y) {
    for (std::uint32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 7 && x < 31 && y >= 11 && y < 101;
      // Pixels outside the box must stay transparent, so the loop also catches drawing that spills
      // over.
      const Rgba8 want = inside ? turned.pixel(x - 7, y - 11) : Rgba8{};
      ASSERT_EQ(p.pixel(x, y), want) << x << "," << y;
    }
  }
  // The glyphs' tops face right: the capital's ink reaches further right than down-left.
  const auto b = ink_bounds(p);
  ASSERT_TRUE(b);
  EXPECT_GT(b->height(), b->width());
  // Row 11 is the box's top; the rest up to 20 allows for the space before the first glyph.
  EXPECT_LT(b->top, 20U) << "the text starts at the box's top";
}

TEST(VerticalText, OffscreenPicturesTooLargeAreNotMade) {
  struct Case {
    float columns, rows;
    bool fits;
  };
  // The limit lies on the product: 16384 × 32767 is just below 2^29 pixels and fits, while 16384 ×
  // 32768 is exactly 2^29 and does not. At four bytes a pixel that is 2 GiB. NaN needs its own
  // case because it compares false with every number, so a plain "too large" test would let it
  // through.
  const Case cases[] = {
      {1, 1, true},           {0, 10, false},           {10, 0, false},
      {NAN, 10, false},       {16384, 32767, true},     {16384, 32768, false},
      {536870912.0F, 1, false}, {5.3e8F, 1, true},     {INFINITY, 1, false},
  };
  for (const Case c : cases) EXPECT_EQ(offscreen_fits(c.columns, c.rows), c.fits) << c.columns << " × " << c.rows;
  EmptyFontStore store;
  Pixmap p = blank(20, 20);
  // 40 × 2.0e7 is 8e8 pixels, beyond 2^29, so the call must return with the target untouched.
  draw_vertical_text(p, store.fonts, {0, 0, 40, 2.0e7F}, "x", 12, {0, 0, 0, 1});
  EXPECT_FALSE(ink_bounds(p));
}

TEST(SegmentedControl, NoEmphasisPaintsOnlyCardColour) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const Rgba8 background = premultiplied(card(palette));
  Pixmap p = filled(420, 60, card(palette));
  // With emphasis 0 the chips and key names are mixed wholly into the card, so the texts are
  // invisible too. The tolerance of 1 allows for rounding when a colour is blended over itself.
  draw_segmented_control(p, fonts, {"Ctrl", "Shift", "E"}, {10, 10, 400, 40}, false, 0, 1, palette);
  for (std::uint32_t y = 0; y < 60; ++y) {
    for (std::uint32_t x = 0; x < 420; ++x) ASSERT_TRUE(near_pixel(p.pixel(x, y), background, 1)) << x << "," << y;
  }
}

TEST(SegmentedControl, EmphasisMixesChipAndTextFromTheCard) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const std::vector<std::string> keys{"Ctrl", "Space"};
  const Rect box{10, 10, 400, 40};
  std::vector<float> widths;
  for (const auto& k : keys) widths.push_back(text_width(fonts, k, 12, 0));
  // The chips are laid out from the same text size and weight as the drawn keys, so the probes
  // below follow the layout instead of fixed positions.
  const auto chips = segmented_chip_rects(widths, box, false, 1);
  // Full emphasis gives the plain field colour; 0.45 checks a real mix, which a simple on/off
  // switch would miss.
  for (const float t : {1.0F, 0.45F}) {
    Pixmap p = filled(420, 60, card(palette));
    draw_segmented_control(p, fonts, keys, box, false, t, 1, palette);
    const Rect& first = chips[0];
    // Three pixels in at mid-height is past the chip's edge but before the key name, so the probe
    // reads bare chip fill.
    const auto x = static_cast<std::uint32_t>(first.x + 3);
    const auto y = static_cast<std::uint32_t>(first.y + first.height / 2);
    EXPECT_TRUE(near_pixel(p.pixel(x, y), premultiplied(mix(card(palette), field(palette), t)), 1)) << t;
    const auto ink = ink_within(p, first, premultiplied(mix(card(palette), field(palette), t)));
    ASSERT_TRUE(ink) << "the key name is drawn " << t;
    EXPECT_NEAR((ink->top + ink->bottom) / 2.0, first.y + first.height / 2, 2) << t;
  }
}

TEST(ValueText, EllipsizedInsideTheInsetAndEndAlignedRightToLeft) {
  FontStore& fonts = debian_font_store();
  const Rect box{10, 20, 120, 32};
  const auto ltr = value_text_placement(fonts, box, "Type a phrase here to try it out", 13, false, false, 1);
  // The inset is 10 at both sides: the text starts at 10 + 10, has 120 - 20 = 100 pixels of room,
  // and right to left it ends at 130 - 10 = 120.
  EXPECT_FLOAT_EQ(ltr.x, 20);
  EXPECT_TRUE(ltr.text.ends_with("…"));
  EXPECT_LE(text_width(fonts, ltr.text, 13, 0), 100.0F);
  const auto rtl = value_text_placement(fonts, box, "ئىزدەش", 13, false, true, 1);
  EXPECT_FLOAT_EQ(rtl.x + text_width(fonts, rtl.text, 13, 0), 120);
  const auto top = value_text_placement(fonts, box, "hint", 13, true, false, 1);
  const auto ink = settings_layout::ink_extent(fonts, "hint", 13, 0);
  // The first flag places the text near the top: the ink's middle is at 20 + 7 + 8.45 = 35.45.
  // Centring in the box would give 36, so the tight tolerance tells the two apart.
  EXPECT_NEAR(top.baseline + (ink.top + ink.bottom) / 2, 20 + 7 + 0.65 * 13, 1e-4);
}

// Font size 14 and scale 1 are fixed here, and the expected positions in the tests below rely on
// them. Line positions are relative to the box being painted.
settings_layout::TextBlockLayout block_of(std::vector<settings_layout::TextBlockLine> lines, bool vertical) {
  settings_layout::TextBlockLayout block;
  block.lines = std::move(lines);
  block.font_size = 14;
  block.scale = 1;
  block.vertical = vertical;
  return block;
}

TEST(TextBlockBox, HorizontalLinesSitOnTheirBaselines) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const Rect box{10, 10, 300, 90};
  const auto block = block_of({{"Hello", 12, 12, 40, 20, false}}, false);
  Pixmap p = blank(320, 110);
  paint_text_block_box(p, fonts, box, block, "", 1, palette);
  EXPECT_EQ(p.pixel(150, 10), premultiplied(border(palette)));
  EXPECT_EQ(p.pixel(150, 60), premultiplied(card(palette)));
  // Starts inside the border, so its colour is not taken for ink.
  const auto ink = ink_within(p, {20, 12, 280, 80}, premultiplied(card(palette)));
  ASSERT_TRUE(ink);
  // "Hello" has no descenders, so its lowest ink marks the baseline: 10 for the box, 12 for the
  // line and 0.9 of the font size, 34.6 in all.
  EXPECT_NEAR(ink->bottom, 10 + 12 + 0.9 * 14, 1) << "the baseline";
  EXPECT_NEAR(ink->left, 22, 2);
}

TEST(TextBlockBox, VerticalLinesBecomeColumnsTurnedClockwise) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const Rect box{0, 0, 200, 260};
  // For vertical text each line's rectangle is a column, and the second stands to the right of the
  // first: 12 + 26 = 38. It ends at 64, so the empty check from x = 70 leaves a small margin.
  const auto block = block_of({{kMongolian, 12, 12, 26, 200, false}, {"ᠳᠣᠷᠣᠭ᠎ᠠ", 38, 12, 26, 80, false}}, true);
  Pixmap p = blank(200, 260);
  paint_text_block_box(p, fonts, box, block, "", 1, palette);
  const Rgba8 paper = premultiplied(card(palette));
  const auto first = ink_within(p, {12, 12, 26, 200}, paper);
  ASSERT_TRUE(first);
  EXPECT_GT(first->height(), 3 * first->width());
  const auto second = ink_within(p, {38, 12, 26, 80}, paper);
  ASSERT_TRUE(second);
  EXPECT_FALSE(ink_within(p, {70, 12, 100, 200}, paper)) << "nothing beyond the columns";
}

TEST(TextBlockBox, EmptyBlockShowsThePlaceholderCentred) {
  FontStore& fonts = debian_font_store();
  const auto palette = light_palette();
  const Rect box{0, 0, 300, 84};
  Pixmap p = blank(300, 84);
  // A block holding one line without text still counts as empty and shows the placeholder.
  paint_text_block_box(p, fonts, box, block_of({{"", 12, 12, 0, 20, false}}, false), "No result yet", 1, palette);
  const auto ink = ink_within(p, {10, 10, 280, 64}, premultiplied(card(palette)));
  ASSERT_TRUE(ink);
  EXPECT_NEAR((ink->left + ink->right) / 2.0, 150, 2);
  EXPECT_NEAR((ink->top + ink->bottom) / 2.0, 42, 2);
  Pixmap bare = blank(300, 84);
  // With no lines and no placeholder the inside stays plain card; the checked area keeps 10 pixels
  // from each edge to leave the border out.
  paint_text_block_box(bare, fonts, box, block_of({}, false), "", 1, palette);
  EXPECT_FALSE(ink_within(bare, {10, 10, 280, 64}, premultiplied(card(palette))));
}

}  // namespace
}  // namespace tavn::settings_paint
