// SPDX-License-Identifier: Apache-2.0
#include "paint/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/backdrop_catalog.h"
#include "gfx/backdrop_images.h"
#include "gfx/theme_palette.h"
#include "paint_probes.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_paint {
namespace {

using V = PathVerb;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Color kBlack{0, 0, 0, 1};
constexpr Rgba8 kOpaqueBlack{0, 0, 0, 255};

// Paths expose their verbs and points as views; copying them into vectors lets one EXPECT_EQ
// compare a whole sequence, length included, with a table entry.
std::vector<V> verbs_of(const Path& path) { return {path.verbs().begin(), path.verbs().end()}; }
std::vector<Point> points_of(const Path& path) { return {path.points().begin(), path.points().end()}; }

// Opaque white under everything, so that a translucent layer painted on top leaves a grey that can
// be computed. The result of create is dereferenced unchecked, so callers must pass sizes for
// which a pixmap can be made.
Pixmap white_page(std::uint32_t w, std::uint32_t h) {
  Pixmap page = *Pixmap::create(w, h);
  fill_box(page, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {1, 1, 1, 1});
  return page;
}

TEST(FillBox, ABoxThinnerThanAPixelFillsOneWholePixelWithoutAntiAliasing) {
  Pixmap target = *Pixmap::create(10, 10);
  // A quarter-pixel width would give column 3 an alpha near 64 if edges were blended; the full 255
  // expected there shows that the box is widened to one pixel instead. The height of 5 from y = 2
  // covers rows 2 to 6.
  fill_box(target, {3, 2, 0.25F, 5}, kBlack);
  for (std::uint32_t y = 0; y < 10; ++y) {
    for (std::uint32_t x = 0; x < 10; ++x) {
      const bool inside = x == 3 && y >= 2 && y < 7;
      EXPECT_EQ(target.pixel(x, y).a, inside ? 255 : 0) << x << "," << y;
    }
  }
  // A box a pixel thin both ways is one pixel.
  Pixmap dot = *Pixmap::create(4, 4);
  // Zero and negative sizes are raised to one pixel as well, so a degenerate box still leaves a
  // mark at its x and y and is not skipped.
  fill_box(dot, {1, 1, 0, -3}, kBlack);
  EXPECT_EQ(testdata::painted_pixels(dot), 1U);
  EXPECT_EQ(dot.pixel(1, 1), kOpaqueBlack);
}

TEST(FillBox, NonFiniteOrOverlargeBoxesDrawNothing) {
  // In the last case every number is finite: the box starts at minus the largest float and its
  // right edge comes out at 0, just left of the first column. It must still leave the picture
  // empty.
  const float largest = std::numeric_limits<float>::max();
  const struct {
    const char* name;
    settings_layout::Rect box;
  } cases[] = {
      {"infinite width", {0, 0, kInf, 4}},
      {"infinite height", {0, 0, 4, kInf}},
      {"x not a number", {kNaN, 0, 4, 4}},
      {"y not a number", {0, kNaN, 4, 4}},
      {"height not a number", {0, 0, 4, kNaN}},
      {"x at minus infinity", {-kInf, 0, 4, 4}},
      {"a width of the largest float", {-largest, 0, largest, 4}},
  };
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(8, 8);
    fill_box(target, c.box, kBlack);
    EXPECT_EQ(testdata::painted_pixels(target), 0U) << c.name;
  }
}

TEST(RoundedBoxPath, CornersAreQuadraticsWithTheControlOnTheCornerAndTheRadiusIsKeptToTheSides) {
  // The ten verbs are the same for every radius, even where the curves shrink to nothing. They use
  // 13 points: one for the move, one for each of the four lines, two for each of the four
  // quadratics and none for the close.
  const std::vector<V> outline{V::Move, V::Line, V::Quad, V::Line, V::Quad, V::Line, V::Quad, V::Line, V::Quad, V::Close};
  const struct {
    const char* name;
    float radius;
    std::vector<Point> points;
  } cases[] = {
      {"radius 3", 3, {{13, 20}, {47, 20}, {50, 20}, {50, 23}, {50, 27}, {50, 30}, {47, 30}, {13, 30}, {10, 30},
                       {10, 27}, {10, 23}, {10, 20}, {13, 20}}},
      // Beyond half the height: a pill, each end two quadratic halves meeting at mid-height.
      {"radius above half the height", 100, {{15, 20}, {45, 20}, {50, 20}, {50, 25}, {50, 25}, {50, 30}, {45, 30},
                                             {15, 30}, {10, 30}, {10, 25}, {10, 25}, {10, 20}, {15, 20}}},
      // Below zero: a plain rectangle, every curve collapsed onto its corner.
      {"negative radius", -4, {{10, 20}, {50, 20}, {50, 20}, {50, 20}, {50, 30}, {50, 30}, {50, 30}, {10, 30},
                               {10, 30}, {10, 30}, {10, 20}, {10, 20}, {10, 20}}},
  };
  // The box spans x 10 to 50 and y 20 to 30. Radius 3 starts the top edge at 10 + 3 = 13 and ends
  // it at 50 - 3 = 47. Radius 100 is held to half the shorter side, 10 / 2 = 5, which gives 15 and
  // 45; radius -4 is held to 0. All coordinates are whole numbers, so exact comparison holds.
  for (const auto& c : cases) {
    const auto path = rounded_box_path({10, 20, 40, 10}, c.radius);
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(verbs_of(*path), outline) << c.name;
    EXPECT_EQ(points_of(*path), c.points) << c.name;
  }
  // A box with a non-finite number gives no path, so a caller has to test the result before using
  // it.
  EXPECT_FALSE(rounded_box_path({kNaN, 0, 10, 10}, 2));
  EXPECT_FALSE(rounded_box_path({0, 0, kInf, 10}, 2));
}

TEST(RoundedBoxPath, ANegativeRadiusFillsTheWholeRectangleCornersIncluded) {
  Pixmap target = *Pixmap::create(20, 20);
  // The box covers columns 2 to 11 and rows 3 to 8. Full alpha at its four corner pixels shows
  // that curves collapsed to a point take nothing away from the corner.
  fill_rounded_rect(target, {2, 3, 10, 6}, -5, kBlack);
  for (std::uint32_t y = 0; y < 20; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 12 && y >= 3 && y < 9;
      EXPECT_EQ(target.pixel(x, y).a, inside ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(StrokeRoundedRect, TheStrokeLiesInsideTheBoxItsOuterEdgeOnTheBoxsEdge) {
  Pixmap target = *Pixmap::create(40, 30);
  const settings_layout::Rect box{10, 8, 20, 12};
  // A stroke runs equally to both sides of its path. Had the path followed the box's edge, half of
  // the line would fall outside and two rows would be half covered. Full alpha in columns 10 and
  // 29 and rows 8 and 19, with nothing beside them, means that the path runs half a stroke width
  // inside.
  stroke_rounded_rect(target, box, 0, 1, kBlack);
  for (std::uint32_t y = 0; y < 30; ++y) {
    for (std::uint32_t x = 0; x < 40; ++x) {
      const bool in_box = x >= 10 && x < 30 && y >= 8 && y < 20;
      const bool on_edge = in_box && (x == 10 || x == 29 || y == 8 || y == 19);
      EXPECT_EQ(target.pixel(x, y).a, on_edge ? 255 : 0) << x << "," << y;
    }
  }
  // With a radius the corners round off inside the box, and still nothing falls outside it.
  Pixmap rounded = *Pixmap::create(40, 30);
  stroke_rounded_rect(rounded, box, 5, 2, kBlack);
  for (std::uint32_t y = 0; y < 30; ++y) {
    for (std::uint32_t x = 0; x < 40; ++x) {
      if (x < 10 || x >= 30 || y < 8 || y >= 20) {
        EXPECT_EQ(rounded.pixel(x, y).a, 0) << x << "," << y;
      }
    }
  }
  // Halfway along the top edge, away from the corners, the 2 px stroke fills exactly rows 8 and 9
  // and leaves row 10 empty.
  EXPECT_EQ(rounded.pixel(20, 8), kOpaqueBlack);
  EXPECT_EQ(rounded.pixel(20, 9), kOpaqueBlack);
  EXPECT_EQ(rounded.pixel(20, 10).a, 0);
  EXPECT_EQ(rounded.pixel(10, 8).a, 0);  // the corner is cut
}

TEST(CaptionGlyph, TheStrokeIsTheRoundedScaleAndAnOddOneSitsOnPixelCentres) {
  const struct {
    const char* name;
    CaptionGlyph glyph;
    bool restored;
    settings_layout::Rect box;
    float scale;
    float width;
    std::vector<V> verbs;
    std::vector<Point> points;
  } cases[] = {
      // Centre (23, 16) floored + 0.5; m = 5.
      {"minimize at 1", CaptionGlyph::Minimize, false, {0, 0, 46, 32}, 1, 1, {V::Move, V::Line},
       {{18.5F, 16.5F}, {28.5F, 16.5F}}},
      // R(1.5) = 2, even: the centre (34.5, 24) rounds to (35, 24); m = R(7.5) = 8.
      {"minimize at 1.5", CaptionGlyph::Minimize, false, {0, 0, 69, 48}, 1.5F, 2, {V::Move, V::Line},
       {{27, 24}, {43, 24}}},
      {"maximize at 1", CaptionGlyph::Maximize, false, {100, 0, 46, 32}, 1, 1,
       {V::Move, V::Line, V::Line, V::Line, V::Close},
       {{118.5F, 11.5F}, {128.5F, 11.5F}, {128.5F, 21.5F}, {118.5F, 21.5F}}},
      // m 5, k 8, d 2: the front square from (cx − 5, cy − 3), side 8; the back one's corner open.
      {"restore at 1", CaptionGlyph::Maximize, true, {100, 0, 46, 32}, 1, 1,
       {V::Move, V::Line, V::Line, V::Line, V::Close, V::Move, V::Line, V::Line, V::Line},
       {{118.5F, 13.5F}, {126.5F, 13.5F}, {126.5F, 21.5F}, {118.5F, 21.5F},
        {120.5F, 13.5F}, {120.5F, 11.5F}, {128.5F, 11.5F}, {128.5F, 19.5F}}},
      // R(3) = 3, odd again: m = R(15) = 15, centre (69.5, 48.5).
      {"close at 3", CaptionGlyph::Close, false, {0, 0, 138, 96}, 3, 3, {V::Move, V::Line, V::Move, V::Line},
       {{54.5F, 33.5F}, {84.5F, 63.5F}, {84.5F, 33.5F}, {54.5F, 63.5F}}},
      // Below 1 the stroke stays a pixel wide.
      {"minimize at 0.4", CaptionGlyph::Minimize, false, {0, 0, 20, 10}, 0.4F, 1, {V::Move, V::Line},
       {{8.5F, 5.5F}, {12.5F, 5.5F}}},
  };
  // The stroke width is the scale rounded, but at least 1. An odd width puts the centre on the
  // floored coordinate plus 0.5, an even one on the rounded coordinate. The arm m is 5 times the
  // scale, rounded. At 0.4 the centre (10, 5) becomes (10.5, 5.5) and m = R(2) = 2, so the line
  // runs from 8.5 to 12.5; its width R(0.4) = 0 is raised to 1.
  for (const auto& c : cases) {
    const CaptionGlyphPath glyph = caption_glyph_path(c.glyph, c.restored, c.box, c.scale);
    ASSERT_TRUE(glyph.path) << c.name;
    EXPECT_EQ(glyph.stroke_width, c.width) << c.name;
    EXPECT_EQ(verbs_of(*glyph.path), c.verbs) << c.name;
    EXPECT_EQ(points_of(*glyph.path), c.points) << c.name;
  }
}

TEST(CaptionGlyph, DrawnItCoversWholePixelRowsAtOneAndAtOneAndAHalf) {
  const struct {
    float scale;
    settings_layout::Rect box;
    std::vector<std::uint32_t> rows;  // fully covered along x = centre
    std::uint32_t x;
  } cases[] = {{1, {0, 0, 46, 32}, {16}, 23}, {1.5F, {0, 0, 69, 48}, {23, 24}, 35}};
  // A 1 px line at y = 16.5 spans 16 to 17, which is row 16 alone; a 2 px line at y = 24 spans 23
  // to 25, rows 23 and 24. The sampled columns lie far from the line's ends, so caps do not affect
  // them. Any half-covered row would show up as an alpha between 0 and 255.
  for (const auto& c : cases) {
    Pixmap target = *Pixmap::create(80, 60);
    draw_caption_glyph(target, CaptionGlyph::Minimize, false, c.box, kBlack, c.scale);
    for (std::uint32_t y = 0; y < 60; ++y) {
      const bool row = std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end();
      EXPECT_EQ(target.pixel(c.x, y).a, row ? 255 : 0) << c.scale << " row " << y;
    }
  }
}

ToolWindowColors window_colours(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Minimal, dark), AppTheme::Minimal);
}

TEST(SheetPanel, DimsThePageMoreInTheDarkThemeAndShowsTheSheetInsideItsBorder) {
  const struct {
    bool dark;
    std::uint8_t dimmed;  // white under black at 140/255 or 82/255
  } cases[] = {{true, 255 - 140}, {false, 255 - 82}};
  for (const auto& c : cases) {
    Pixmap page = white_page(120, 80);
    Pixmap sheet = *Pixmap::create(120, 80);
    // Solid red cannot be mistaken for the dimmed grey of the page or for the border, so each
    // sampled pixel tells which layer is on top.
    fill_box(sheet, {0, 0, 120, 80}, {1, 0, 0, 1});
    const ToolWindowColors colours = window_colours(c.dark);
    // The box covers columns 20 to 99 and rows 10 to 69. The dimming has to reach the entire page,
    // so a point beyond the far corner, (110, 75), must match (5, 5).
    paint_sheet_panel(page, sheet, {20, 10, 80, 60}, 1, colours);
    const Rgba8 dimmed{c.dimmed, c.dimmed, c.dimmed, 255};
    EXPECT_TRUE(testdata::channels_near(page.pixel(5, 5), dimmed, 1)) << c.dark;
    EXPECT_EQ(page.pixel(110, 75), page.pixel(5, 5)) << c.dark;
    EXPECT_EQ(page.pixel(60, 40), (Rgba8{255, 0, 0, 255})) << c.dark;
    // The border, one pixel on the box's edge, in the border slot.
    const Color& edge = colours.border;
    // The slot's float channels are rounded to bytes. Alpha is set to 255 because the page beneath
    // is opaque, and the check expects the border colour with nothing of the page or the sheet
    // mixed in.
    const Rgba8 border{static_cast<std::uint8_t>(std::lround(edge.r * 255)),
                       static_cast<std::uint8_t>(std::lround(edge.g * 255)),
                       static_cast<std::uint8_t>(std::lround(edge.b * 255)), 255};
    EXPECT_TRUE(testdata::channels_near(page.pixel(60, 10), border, 1)) << c.dark;
    EXPECT_TRUE(testdata::channels_near(page.pixel(20, 40), border, 1)) << c.dark;
    EXPECT_EQ(page.pixel(60, 11), (Rgba8{255, 0, 0, 255})) << c.dark;
    // The sheet's corner is cut by the radius R(12 s): dimmed page shows there.
    EXPECT_EQ(page.pixel(21, 11), page.pixel(5, 5)) << c.dark;
  }
}

TEST(SheetPanel, TheCornerRadiusAndBorderGrowWithTheScale) {
  Pixmap page = white_page(200, 160);
  Pixmap sheet = white_page(200, 160);
  // Page and sheet are both white, so anything else must be border or dimmed page. A corner of
  // radius 24 is a quadratic from (44, 20) to (20, 44) with its control at (20, 20); its midpoint
  // is 0.25 × 44 + 0.5 × 20 + 0.25 × 20 = 26 on both axes, which leaves (22, 22) outside the
  // sheet.
  paint_sheet_panel(page, sheet, {20, 20, 160, 120}, 2, window_colours(false));
  // R(2) = 2 pixels of border at the top edge, then the sheet.
  EXPECT_NE(page.pixel(100, 20), (Rgba8{255, 255, 255, 255}));
  EXPECT_NE(page.pixel(100, 21), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(page.pixel(100, 22), (Rgba8{255, 255, 255, 255}));
  // R(24) corners: the curve passes (26, 26), and the dimmed page shows outside it.
  EXPECT_EQ(page.pixel(22, 22), page.pixel(5, 5));
  // The light theme's dimming again: 255 - 82 = 173, within one step for blending.
  EXPECT_TRUE(testdata::channels_near(page.pixel(5, 5), Rgba8{173, 173, 173, 255}, 1));
}

TEST(BackdropBandImage, TheCatalogsItemAtTheSizeAndNoneWithoutOne) {
  for (const std::uint8_t index : {6, 7, 8, 9, 10, 11}) {
    const auto image = backdrop_band_image(index, 64, 40);
    ASSERT_TRUE(image) << int{index};
    EXPECT_EQ(image->width(), 64U);
    EXPECT_EQ(image->height(), 40U);
    EXPECT_EQ(image->pixel(32, 20).a, 255) << int{index};
  }
  // An index outside the range that has pictures gives no image, and so does a zero width with a
  // valid index. Callers must be ready for an empty result in both cases.
  for (const std::uint8_t index : {0, 12, 255}) EXPECT_FALSE(backdrop_band_image(index, 64, 40)) << int{index};
  EXPECT_FALSE(backdrop_band_image(10, 0, 40));
}

TEST(BackdropBandImage, ThePictureIsCutAboutTheItemsFocus) {
  // Dusk's picture over a band far wider than high: only a strip of it shows, chosen by the focus.
  const BackdropItem* dusk = find_backdrop(backdrop_catalog(), Backdrop::Dusk);
  ASSERT_TRUE(dusk);
  const auto band = backdrop_band_image(10, 96, 24);
  const auto about_focus = render_vector_backdrop(Backdrop::Dusk, 96, 24, dusk->focus_x, dusk->focus_y);
  const auto about_top = render_vector_backdrop(Backdrop::Dusk, 96, 24, dusk->focus_x, 0.0F);
  ASSERT_TRUE(band && about_focus && about_top);
  // std::equal takes its length from the first range alone, so a difference in size has to be
  // checked separately.
  EXPECT_EQ(band->words().size(), about_focus->words().size());
  EXPECT_TRUE(std::equal(band->words().begin(), band->words().end(), about_focus->words().begin()));
  // With a vertical focus of 0 both renderings would be the same picture, and the inequality can
  // only be asked for when the focus lies elsewhere.
  if (dusk->focus_y != 0.0F) {
    EXPECT_FALSE(std::equal(band->words().begin(), band->words().end(), about_top->words().begin()));
  }
}

// Points registry reads at a JSON file in a directory owned by the test, so the theme set on the
// machine cannot change the outcome. The variable belongs to the whole process and is therefore
// removed again after each test.
class SkinPaletteForMode : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::setenv("TAVN_REGISTRY_DIR", dir_.path().c_str(), 1), 0); }
  void TearDown() override { ::unsetenv("TAVN_REGISTRY_DIR"); }
  // The old file is removed first, so an absent value means that there is no file at all, not a
  // file left over from the previous case.
  void apps_use_light_theme(std::optional<int> value) {
    const std::filesystem::path file = dir_.file("registry.json");
    std::filesystem::remove(file);
    if (!value) return;
    // In a raw string both backslashes reach the file, where JSON reads the pair as one. The value
    // 1 yields an object under the Personalize key holding "AppsUseLightTheme": 1.
    testdata::write_file(file, R"({"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize": )"
                               R"({"AppsUseLightTheme": )" + std::to_string(*value) + "}}");
  }
  testdata::TempDir dir_;
};

TEST_F(SkinPaletteForMode, ZeroFollowsTheSystemOneIsLightAnyOtherValueDark) {
  const struct {
    std::uint8_t mode;
    std::optional<int> system;  // AppsUseLightTheme, absent when none
    bool dark;
  } cases[] = {{0, std::nullopt, false}, {0, 1, false}, {0, 0, true}, {1, 0, false}, {1, std::nullopt, false},
               {2, 1, true},  {3, 1, true}, {255, std::nullopt, true}};
  for (const auto& c : cases) {
    // The setting is rewritten within one process, so the palette must follow the current value:
    // mode 0 gives light for a missing value and for 1, then dark for 0. Modes 1 and above ignore
    // it, as mode 1 with a stored 0 stays light and mode 2 with a stored 1 stays dark.
    apps_use_light_theme(c.system);
    for (const std::uint8_t skin : {0, 4, 9, 12}) {
      const ThemeColors palette = skin_palette_for_mode(c.mode, skin);
      EXPECT_EQ(palette.dark, c.dark) << int{c.mode} << " skin " << int{skin};
      EXPECT_EQ(palette, resolve_skin_palette(static_cast<Skin>(skin), c.dark)) << int{c.mode} << " skin " << int{skin};
    }
  }
}

TEST_F(SkinPaletteForMode, ASkinPastTheListTakesTheFirst) {
  // 13 is the first number past the list, since 12 is still accepted as a skin of its own above.
  // Mode 2 asks for dark, so the fallback must keep the darkness and replace only the skin.
  for (const std::uint8_t skin : {13, 200, 255}) {
    EXPECT_EQ(skin_palette_for_mode(2, skin), resolve_skin_palette(Skin::Paper, true)) << int{skin};
  }
}

}  // namespace
}  // namespace tavn::settings_paint
