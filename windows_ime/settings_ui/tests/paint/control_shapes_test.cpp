// SPDX-License-Identifier: Apache-2.0
// The control shapes' figures read back where the painters draw them, and pixel probes of what
// lands in the window: exact inside shapes, a little slack on anti-aliased edges.
#include "paint/control_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {
namespace {

using namespace testing;
// Slack for coordinates that are sums and products of floats, far below anything visible in a
// pixel.
constexpr float kEps = 1e-4F;

// Compares the three points in drawing order, so a mark with the right corners listed backwards
// fails as well.
void expect_points(const MarkStroke& mark, const std::array<Point, 3>& want, float width, const std::string& where) {
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(mark.points[i].x, want[i].x, kEps) << where << " point " << i;
    EXPECT_NEAR(mark.points[i].y, want[i].y, kEps) << where << " point " << i;
  }
  EXPECT_NEAR(mark.width, width, kEps) << where;
}

void expect_rect(const Rect& got, const Rect& want, const std::string& where, float eps = kEps) {
  EXPECT_NEAR(got.x, want.x, eps) << where;
  EXPECT_NEAR(got.y, want.y, eps) << where;
  EXPECT_NEAR(got.width, want.width, eps) << where;
  EXPECT_NEAR(got.height, want.height, eps) << where;
}

// In a box of 40 by 23 at x 10 the inset is 2 and the knob 23 - 4 = 19 wide. It sits at 10 + 2 =
// 12 on the left or 10 + 40 - 2 - 19 = 29 on the right, and on the right exactly when on and rtl
// differ. The knob is the last of the three discs.
TEST(ToggleSwitchGeometry, KnobSitsAtTheEndSideWhenOnAndMirrorsRightToLeft) {
  struct Case {
    bool on, rtl;
    float knob_x;
  };
  for (const Case c : {Case{true, false, 29}, Case{true, true, 12}, Case{false, false, 12}, Case{false, true, 29}}) {
    const auto g = toggle_switch_geometry({10, 20, 40, 23}, c.on, c.rtl);
    const std::string where = std::string(c.on ? "on" : "off") + (c.rtl ? " rtl" : " ltr");
    EXPECT_FLOAT_EQ(g.track_radius, 11.5F) << where;
    expect_rect(g.discs[2].box, {c.knob_x, 22, 19, 19}, where + " knob");
  }
}

TEST(ToggleSwitchGeometry, TwoSoftShadowsUnderTheWhiteKnob) {
  const auto g = toggle_switch_geometry({10, 20, 40, 23}, true, false);
  expect_rect(g.discs[0].box, {28.3F, 22.1F, 20.4F, 20.4F}, "outer shadow");
  expect_rect(g.discs[1].box, {28.7F, 22.5F, 19.6F, 19.6F}, "inner shadow");
  EXPECT_EQ(g.discs[0].colour, (Color{0, 0, 0, 0.063F}));
  EXPECT_EQ(g.discs[1].colour, (Color{0, 0, 0, 0.117F}));
  EXPECT_EQ(g.discs[2].colour, (Color{1, 1, 1, 1}));
}

// The inset is 2 at height 23 and grows in proportion: 34.5 gives 3 and 46 gives 4. Height 6 would
// give about 0.52 and is raised to 1. Switched off and left to right at x 0, the knob's x is the
// inset itself.
TEST(ToggleSwitchGeometry, InsetScalesWithHeightButNeverBelowOnePixel) {
  struct Case {
    float h, inset;
  };
  for (const Case c : {Case{23, 2}, Case{34.5F, 3}, Case{46, 4}, Case{6, 1}, Case{4, 1}}) {
    const auto g = toggle_switch_geometry({0, 0, 60, c.h}, false, false);
    EXPECT_FLOAT_EQ(g.discs[2].box.x, c.inset) << c.h;
    EXPECT_FLOAT_EQ(g.discs[2].box.width, c.h - 2 * c.inset) << c.h;
  }
}

TEST(ToggleSwitchPixels, TrackTakesAccentWhenOnAndTrackWhenOffUnderAWhiteKnob) {
  const auto palette = light_palette();
  for (const bool on : {true, false}) {
    Pixmap p = blank(60, 50);
    draw_toggle_switch(p, {10, 20, 40, 23}, on, false, palette);
    // The knob's centre is 29 + 9.5 = 38.5 when on and 12 + 9.5 = 21.5 when off. The bare track is
    // probed on the other side of the knob, clear of its shadows.
    const std::uint32_t knob_centre = on ? 38 : 21;
    const std::uint32_t bare_track = on ? 15 : 44;
    EXPECT_TRUE(near_pixel(p.pixel(knob_centre, 31), {255, 255, 255, 255})) << on;
    EXPECT_TRUE(near_pixel(p.pixel(bare_track, 31), premultiplied(on ? accent(palette) : track(palette)))) << on;
    EXPECT_TRUE(near_pixel(p.pixel(5, 31), {})) << "outside the track";
  }
}

// At height 1 the least inset of 1 on both sides leaves the knob a size of -1. Comparing whole
// pictures shows that its shadows are left out with it.
TEST(ToggleSwitchPixels, ASwitchTooLowForAKnobShowsOnlyItsTrack) {
  const auto palette = light_palette();
  const Rect box{5, 5, 10, 1};
  Pixmap p = blank(20, 20);
  draw_toggle_switch(p, box, true, false, palette);
  Pixmap track_only = blank(20, 20);
  fill_rounded_rect(track_only, box, 0.5F, accent(palette));
  EXPECT_TRUE(p == track_only);
}

// The marks are fixed offsets from the box, times the scale: at scale 1 the check box mark starts
// 5 right and 9.4 down, at scale 2 it is 10 and 18.8. The stroke scales too but stops at one
// pixel, so 1.8 × 0.5 = 0.9 becomes 1. The badge is measured back from its lower right corner: at
// scale 1.5 its mark starts at 100 - 12 × 1.5 = 82, and the disc of 16 × 1.5 = 24 starts at 76.
TEST(CheckMarks, CheckBoxRadioAndBadgeMarksOnTheirGrids) {
  expect_points(checkbox_check_mark({10, 20, 18, 18}, 1), {Point{15, 29.4F}, {17.8F, 32.2F}, {23.2F, 26.4F}}, 1.8F,
                "check box at scale 1");
  expect_points(checkbox_check_mark({0, 0, 36, 36}, 2), {Point{10, 18.8F}, {15.6F, 24.4F}, {26.4F, 12.8F}}, 3.6F,
                "check box at scale 2");
  expect_points(checkbox_check_mark({0, 0, 9, 9}, 0.5F), {Point{2.5F, 4.7F}, {3.9F, 6.1F}, {6.6F, 3.2F}}, 1,
                "check box stroke never below a pixel");
  expect_points(radio_check_mark({0, 0, 16, 16}, 1), {Point{4.4F, 8.2F}, {7, 10.8F}, {11.8F, 5.4F}}, 1.6F,
                "round check");
  expect_points(check_badge_mark(100, 50, 1), {Point{88, 42.2F}, {90.8F, 45}, {96.2F, 39.2F}}, 1.6F, "badge");
  expect_points(check_badge_mark(100, 50, 1.5F), {Point{82, 38.3F}, {86.2F, 42.5F}, {94.3F, 33.8F}}, 2.4F,
                "badge at 1.5");
  expect_rect(check_badge_disc(100, 50, 1.5F), {76, 26, 24, 24}, "badge disc ends at the corner");
}

// The stroke reaches 3.6 to either side of the centre and 1.9 along its direction. Mirroring swaps
// the sides of the sideways chevron and leaves the one pointing down as it is.
TEST(Chevrons, PointDownOrTowardTheLineEnd) {
  struct Case {
    bool vertical, mirrored;
    std::array<Point, 3> want;
  };
  const Case cases[] = {
      {true, false, {Point{96.4F, 48.1F}, {100, 51.9F}, {103.6F, 48.1F}}},
      {true, true, {Point{96.4F, 48.1F}, {100, 51.9F}, {103.6F, 48.1F}}},
      {false, false, {Point{98.1F, 46.4F}, {101.9F, 50}, {98.1F, 53.6F}}},
      {false, true, {Point{101.9F, 46.4F}, {98.1F, 50}, {101.9F, 53.6F}}},
  };
  for (const Case& c : cases) {
    expect_points(chevron_stroke(100, 50, c.vertical, c.mirrored, 1), c.want, 1.6F,
                  std::string(c.vertical ? "down" : "across") + (c.mirrored ? " mirrored" : ""));
  }
  EXPECT_FLOAT_EQ(chevron_stroke(0, 0, true, false, 0.25F).width, 1.0F);
}

TEST(CheckBoxPixels, CheckedIsAnAccentSquareWithALightMarkAndUncheckedABorderedWell) {
  const auto palette = light_palette();
  Pixmap checked = blank(40, 50);
  draw_checkbox(checked, {10, 20, 18, 18}, true, 1, palette);
  // This pixel is in the top part of the box, above the mark, so it shows the plain fill.
  EXPECT_TRUE(near_pixel(checked.pixel(19, 21), premultiplied(accent(palette))));
  EXPECT_TRUE(near_pixel(checked.pixel(17, 31), premultiplied(on_accent(palette)), 40)) << "on the mark's corner";
  EXPECT_TRUE(near_pixel(checked.pixel(10, 20), {}, 0)) << "the rounded corner stays clear";

  Pixmap unchecked = blank(40, 50);
  draw_checkbox(unchecked, {10, 20, 18, 18}, false, 1, palette);
  // The box covers pixels 10 to 27, so the outer two probes at mid height hit the border and the
  // middle one the well.
  EXPECT_TRUE(near_pixel(unchecked.pixel(10, 29), premultiplied(border(palette))));
  EXPECT_TRUE(near_pixel(unchecked.pixel(19, 29), premultiplied(field(palette))));
  EXPECT_TRUE(near_pixel(unchecked.pixel(27, 29), premultiplied(border(palette))));
}

TEST(RadioPixels, SelectedIsAnAccentDiscAndUnselectedAnEmptyRing) {
  const auto palette = light_palette();
  Pixmap on = blank(30, 30);
  draw_radio(on, {5, 5, 16, 16}, true, 1, palette);
  EXPECT_TRUE(near_pixel(on.pixel(13, 7), premultiplied(accent(palette))));
  Pixmap off = blank(30, 30);
  draw_radio(off, {5, 5, 16, 16}, false, 1, palette);
  EXPECT_TRUE(near_pixel(off.pixel(13, 13), {})) << "the ring's middle is empty";
  EXPECT_GT(off.pixel(13, 5).a, 120) << "the ring lies just inside the box's top";
  EXPECT_EQ(off.pixel(13, 3).a, 0);
  Pixmap none = blank(30, 30);
  draw_radio(none, {5, 5, 1, 1}, false, 1, palette);
  EXPECT_FALSE(ink_bounds(none)) << "a ring of no radius is not drawn";
}

// The box is centred on (20, 20), and the shape is measured from there, not from the box's edges.
TEST(InfoMark, CircleStemAndDotAroundTheCentre) {
  const Color ink{0, 0, 0, 1};
  Pixmap p = blank(40, 40);
  draw_shape(p, {10, 10, 20, 20}, ink, 1);
  const auto bounds = ink_bounds(p);
  ASSERT_TRUE(bounds);
  EXPECT_NEAR(bounds->left, 14, 1);  // 20 − 5.4 − half the stroke
  EXPECT_NEAR(bounds->right, 26, 1);
  EXPECT_GT(p.pixel(19, 17).a, 100) << "the dot";
  EXPECT_GT(p.pixel(19, 22).a, 100) << "the stem";
  EXPECT_EQ(p.pixel(17, 20).a, 0) << "between stem and circle";
  // A coordinate that is not a number must leave the picture empty instead of painting something
  // undefined.
  Pixmap nothing = blank(40, 40);
  draw_shape(nothing, {NAN, 10, 20, 20}, ink, 1);
  EXPECT_FALSE(ink_bounds(nothing));
}

TEST(PathStrokes, RoundCapsReachPastTheEndButNotIntoTheCorner) {
  PathBuilder line;
  line.move_to(10, 10);
  line.line_to(20, 10);
  Pixmap p = blank(30, 20);
  // The path has two points, so finish gives a result that can be dereferenced without a check.
  stroke_path_round(p, *std::move(line).finish(), {0, 0, 0, 1}, 6);
  // With a width of 6 the cap is a half disc of radius 3 around (10, 10). The centre of pixel (8,
  // 10) is about 1.6 away and covered; that of (7, 7) is about 3.5 away, outside the disc but
  // inside a square cap.
  EXPECT_GT(p.pixel(8, 10).a, 200) << "inside the cap";
  EXPECT_LT(p.pixel(7, 7).a, 40) << "a square cap would cover this corner";
}

TEST(PathStrokes, FillClosesThePathAndSkipsOneThatCannotBeFinished) {
  PathBuilder open_triangle;
  open_triangle.move_to(2, 2);
  open_triangle.line_to(18, 2);
  open_triangle.line_to(2, 18);
  Pixmap p = blank(20, 20);
  fill_path_solid(p, std::move(open_triangle), {0, 0, 0, 1});
  // The missing third side runs along x + y = 20, so (5, 5) lies inside the closed triangle and
  // (15, 15) beyond it.
  EXPECT_EQ(p.pixel(5, 5).a, 255);
  EXPECT_EQ(p.pixel(15, 15).a, 0);

  // A move without a line gives no path to fill, and neither do points at infinity. Both go into
  // the same picture, which works because the first must leave it empty.
  PathBuilder lonely;
  lonely.move_to(5, 5);
  Pixmap q = blank(20, 20);
  fill_path_solid(q, std::move(lonely), {0, 0, 0, 1});
  EXPECT_FALSE(ink_bounds(q));
  PathBuilder unbounded;
  unbounded.move_to(0, 0);
  unbounded.line_to(INFINITY, 5);
  unbounded.line_to(5, 5);
  fill_path_solid(q, std::move(unbounded), {0, 0, 0, 1});
  EXPECT_FALSE(ink_bounds(q));
}

TEST(ButtonBody, FillAndLabelColourByPrimaryAndEnabled) {
  const auto palette = light_palette();
  struct Case {
    bool primary, enabled;
    Color edge, inside, label;
  };
  // Accent is used only for a button that is both primary and enabled, where the edge has the
  // fill's colour; a disabled primary button looks just like a disabled plain one.
  const Case cases[] = {
      {true, true, accent(palette), accent(palette), on_accent(palette)},
      {false, true, border(palette), card(palette), text(palette)},
      {true, false, border(palette), card(palette), secondary_text(palette)},
      {false, false, border(palette), card(palette), secondary_text(palette)},
  };
  for (const Case& c : cases) {
    Pixmap p = blank(100, 40);
    // The body draws no label but returns the colour for it, so the probe at the centre sees the
    // bare fill.
    const Color label = draw_button_body(p, {10, 5, 80, 30}, c.primary, c.enabled, 1, palette);
    const std::string where = std::string(c.primary ? "primary" : "plain") + (c.enabled ? " enabled" : " disabled");
    EXPECT_EQ(label, c.label) << where;
    EXPECT_TRUE(near_pixel(p.pixel(50, 5), premultiplied(c.edge))) << where;
    EXPECT_TRUE(near_pixel(p.pixel(50, 20), premultiplied(c.inside))) << where;
  }
}

// The chevrons' centre is 11 in from the end edge: 210 - 11 = 199, or 10 + 11 = 21 from right to
// left. The value keeps 8 from that centre. Left to right its width of 32.5 is taken off as well,
// 199 - 8 - 32.5 = 158.5; right to left it starts at 21 + 8 = 29 whatever its width.
TEST(SelectBoxGeometry, ChevronsAndValueSitAtTheEndEdge) {
  const Rect box{10, 20, 200, 32};
  const auto ltr = select_box_geometry(box, 1, false);
  EXPECT_FLOAT_EQ(ltr.chevron_centre.x, 199);
  EXPECT_FLOAT_EQ(ltr.chevron_centre.y, 36);
  expect_points(ltr.up, {Point{196, 34.4F}, {199, 32.4F}, {202, 34.4F}}, 1.3F, "up");
  expect_points(ltr.down, {Point{196, 37.6F}, {199, 39.6F}, {202, 37.6F}}, 1.3F, "down");
  EXPECT_FLOAT_EQ(select_box_value_x(box, ltr, 32.5F, false), 158.5F);

  const auto rtl = select_box_geometry(box, 1, true);
  EXPECT_FLOAT_EQ(rtl.chevron_centre.x, 21);
  expect_points(rtl.up, {Point{18, 34.4F}, {21, 32.4F}, {24, 34.4F}}, 1.3F, "up, right to left");
  EXPECT_FLOAT_EQ(select_box_value_x(box, rtl, 32.5F, true), 29);
}

// The product is rounded to whole pixels: 12.5 × 1.25 = 15.625 gives 16, and 12.5 at scale 1 goes
// up to 13.
TEST(SelectBoxGeometry, TextSizeIsTwelveAndAHalfDipRounded) {
  struct Case {
    float scale, size;
  };
  for (const Case c : {Case{1, 13}, Case{1.25F, 16}, Case{1.5F, 19}, Case{2, 25}}) {
    EXPECT_FLOAT_EQ(select_box_geometry({0, 0, 200, 32}, c.scale, false).text_size, c.size) << c.scale;
  }
}

// A chip is its name's width plus 20, with 6 between chips. From the right edge at 410 the last
// starts at 360, the one before at 360 - 6 - 38 = 316. Right to left the row starts at the left
// edge, but the chips keep their order. The top, 20 + (40 - 23) / 2 = 28.5, is rounded to 29.
TEST(SegmentedChips, ChipsHugTheEndEdgeOnTheRowsCentreLine) {
  const Rect box{10, 20, 400, 40};
  const std::vector<float> names{18, 18, 30};
  struct Case {
    bool rtl;
    std::array<float, 3> x;
  };
  for (const Case c : {Case{false, {272, 316, 360}}, Case{true, {10, 54, 98}}}) {
    const auto chips = segmented_chip_rects(names, box, c.rtl, 1);
    ASSERT_EQ(chips.size(), 3U);
    const std::array<float, 3> widths{38, 38, 50};
    for (std::size_t i = 0; i < 3; ++i) {
      expect_rect(chips[i], {c.x[i], 29, widths[i], 23}, std::string(c.rtl ? "rtl chip " : "ltr chip ") + std::to_string(i));
    }
  }
  const auto rounded_up = segmented_chip_rects({17.2F}, box, false, 1);
  EXPECT_FLOAT_EQ(rounded_up[0].width, 38) << "a chip's width is rounded up";
  EXPECT_TRUE(segmented_chip_rects({}, box, false, 1).empty());
}

// The first row's top carries the scroll position: 32, the body's top, means not scrolled, and a
// smaller value means scrolled by the difference.
settings_layout::PageLayout scrolled_page(float content, float first_row_top, bool rtl = false) {
  settings_layout::PageLayout layout;
  layout.body_rect = {200, 32, 600, 568};
  layout.content_height = content;
  layout.row_rects = {{220, first_row_top, 560, 40}};
  layout.rtl = rtl;
  return layout;
}

// The length is the body's height times the visible share, 568 × 568 / 1200 = 268.85. The furthest
// scroll is 1200 - 568 = 632, and a row top beyond that is held there, so the thumb stays inside
// the body. For content of a million the length would be 0.32 and is raised to 5 % of 568, which
// is 28.4. The thumb lies 4 in from the body's end edge, or from its left edge when right to left.
TEST(ScrollThumb, LengthFollowsTheVisibleShareAndPositionTheScroll) {
  struct Case {
    const char* what;
    float content, first_row_top;
    bool rtl;
    std::optional<Rect> want;
  };
  const Case cases[] = {
      {"at the top", 1200, 32, false, Rect{788, 32, 8, 268.85333F}},
      {"scrolled to the end", 1200, 32 - 632, false, Rect{788, 32 + 568 - 268.85333F, 8, 268.85333F}},
      {"scrolled past the end", 1200, -5000, false, Rect{788, 32 + 568 - 268.85333F, 8, 268.85333F}},
      {"right to left", 1200, 32, true, Rect{204, 32, 8, 268.85333F}},
      {"never shorter than 5 %", 1e6F, 32, false, Rect{788, 32, 8, 28.4F}},
      {"content fits", 500, 32, false, std::nullopt},
      {"content just fills the body", 568, 32, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto thumb = scroll_thumb_rect(scrolled_page(c.content, c.first_row_top, c.rtl), 1);
    // Has to end the test on a mismatch, because the next line reads the wanted box whenever there
    // is a thumb.
    ASSERT_EQ(thumb.has_value(), c.want.has_value()) << c.what;
    if (thumb) expect_rect(*thumb, *c.want, c.what, 1e-3F);
  }
  settings_layout::PageLayout no_rows = scrolled_page(1200, 0);
  no_rows.row_rects.clear();
  EXPECT_FLOAT_EQ(scroll_thumb_rect(no_rows, 1)->y, 32) << "no rows: as if at the top";
  EXPECT_FLOAT_EQ(scroll_thumb_rect(scrolled_page(1200, 32), 1.5F)->width, 12);
}

TEST(PageChromePixels, BandsAboveTheBodyAndBelowTheSheetTakeTheWindowBackground) {
  EmptyFontStore store;
  const auto palette = light_palette();
  settings_layout::PageLayout layout;
  layout.body_rect = {100, 40, 200, 100};
  layout.sheet_rect = Rect{90, 30, 220, 140};
  // Equal to the body's height, so the content just fits and no scroll thumb gets into the probes;
  // the last probe is where one would be.
  layout.content_height = 100;
  Pixmap p = blank(320, 200);
  paint_page_chrome(p, store.fonts, layout, 1, palette);
  const Rgba8 background = premultiplied(window_background(palette));
  EXPECT_EQ(p.pixel(150, 0), background);
  EXPECT_EQ(p.pixel(150, 39), background);
  EXPECT_EQ(p.pixel(150, 40).a, 0) << "the body itself is left alone";
  EXPECT_EQ(p.pixel(150, 140), background) << "the sheet below the body";
  EXPECT_EQ(p.pixel(150, 169), background);
  EXPECT_EQ(p.pixel(150, 170).a, 0);
  EXPECT_EQ(p.pixel(99, 10).a, 0) << "beside the body's column";
  EXPECT_EQ(p.pixel(295, 60).a, 0) << "no scroll bar when the content fits";
}

// The body starts at the window's top and the sheet ends with the body, so the bands above and
// below both have no height.
TEST(PageChromePixels, EmptyBandsPaintNothing) {
  EmptyFontStore store;
  settings_layout::PageLayout layout;
  layout.body_rect = {0, 0, 100, 50};
  layout.sheet_rect = Rect{0, 0, 100, 50};
  Pixmap p = blank(100, 60);
  paint_page_chrome(p, store.fonts, layout, 1, light_palette());
  EXPECT_FALSE(ink_bounds(p));
}

TEST(PageChromePixels, ScrollThumbInTrackColour) {
  EmptyFontStore store;
  const auto palette = light_palette();
  Pixmap p = blank(820, 620);
  paint_page_chrome(p, store.fonts, scrolled_page(1200, 32), 1, palette);
  // The thumb covers x 788 to 796 and y 32 to about 301, so this probe is inside it and the next
  // one 19 pixels below its end.
  EXPECT_EQ(p.pixel(792, 150), premultiplied(track(palette)));
  EXPECT_EQ(p.pixel(792, 320).a, 0) << "below the thumb";
}

TEST(PageChromePixels, LoginSheetClosesWithACrossOtherSheetsWithAFieldDisc) {
  EmptyFontStore store;
  const auto palette = light_palette();
  for (const bool login : {true, false}) {
    settings_layout::PageLayout layout;
    layout.body_rect = {0, 40, 200, 160};
    layout.row_rects = {{170, 50, 24, 24}};
    layout.close_row = 0;
    layout.login_sheet = login;
    Pixmap p = blank(200, 200);
    paint_page_chrome(p, store.fonts, layout, 1, palette);
    // The centre is on the cross either way; the disc's rim only without the cross.
    EXPECT_GT(p.pixel(182, 62).a, 100) << login;
    // Two pixels below the top of the 24 pixel button, straight above its centre: inside a disc,
    // but between the arms of a cross.
    const Rgba8 rim = p.pixel(182, 52);
    if (login) {
      EXPECT_EQ(rim.a, 0);
      EXPECT_TRUE(near_pixel(p.pixel(182, 62), premultiplied(secondary_text(palette)), 60));
    } else {
      EXPECT_EQ(rim, premultiplied(field(palette)));
    }
  }
}

}  // namespace
}  // namespace tavn::settings_paint
