// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "gfx/backdrop_images.h"
#include "gfx/candidate_band.h"
#include "gfx/candidate_band_cache.h"
#include "gfx/candidate_skins.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "gfx/rounded_rect.h"
#include "pixel_near.h"

namespace tavn {
namespace {

using testdata::near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Pixmap blank(std::uint32_t width, std::uint32_t height) {
  auto pixmap = Pixmap::create(width, height);
  EXPECT_TRUE(pixmap.has_value());
  return std::move(*pixmap);
}

Rgba8 premultiplied(Color c) {
  return {color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
}

// Source-over of a straight colour onto a premultiplied pixel.
Rgba8 over(Rgba8 below, Color c) {
  const auto ch = [&](float src, std::uint8_t dst) {
    return color_byte(src * c.a + static_cast<float>(dst) / 255.0F * (1.0F - c.a));
  };
  return {ch(c.r, below.r), ch(c.g, below.g), ch(c.b, below.b), ch(1.0F, below.a)};
}

// The shadow's layer alpha for a total alpha: three layers that together reach it.
float layer_alpha(float total) { return std::round((1.0F - std::pow(1.0F - total, 1.0F / 3.0F)) * 255.0F) / 255.0F; }

class CandidateSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_band_caches(); }
  void TearDown() override { clear_band_caches(); }
};

TEST_F(CandidateSurfaceTest, OnePixelPicturesPaintWithoutFault) {
  for (const Skin skin : {Skin::Paper, Skin::Grassland, Skin::Starry, Skin::CloudBubble, Skin::MintBubble,
                          Skin::BerryBubble}) {
    for (const bool dark : {false, true}) {
      const ThemeColors theme = resolve_skin_palette(skin, dark);
      Pixmap one = blank(1, 1);
      paint_candidate_surface(one, theme, 1.0F, 8);
      EXPECT_GT(one.pixel(0, 0).a, 0) << static_cast<int>(skin);  // a one-pixel surface
      paint_expand_button(one, 0, 0, 1, theme, true, false);
      const CandidateLayout content{blank(1, 1), {}, {}, {}, 1.0F, 8};
      EXPECT_FALSE(present_candidate_viewport(content, {0, 1, 2}, theme));  // no room for an inner area
    }
  }
}

TEST_F(CandidateSurfaceTest, ShadowLayersTogetherReachTheSkinsAlpha) {
  struct Case {
    float alpha;
    float total;  // after clamping
  };
  for (const Case c : {Case{0.3F, 0.3F}, Case{0.11F, 0.11F}, Case{0.99F, 0.99F}, Case{5.0F, 0.99F}, Case{-1.0F, 0.0F},
                       Case{kNaN, 0.0F}}) {
    ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
    theme.shadow_alpha = c.alpha;
    Pixmap picture = blank(60, 40);
    paint_candidate_surface(picture, theme, 1.0F, 8);
    const float t = layer_alpha(c.total);
    // Blur 3 at scale 1: x = 1 lies in the outer layer only, x = 3 in all three, left of the surface at 4.
    EXPECT_EQ(picture.pixel(1, 20), (Rgba8{0, 0, 0, color_byte(t)})) << c.alpha;
    const float three = 1.0F - std::pow(1.0F - t, 3.0F);
    EXPECT_TRUE(near(picture.pixel(3, 20), Rgba8{0, 0, 0, color_byte(three)}, 1)) << c.alpha;
    EXPECT_EQ(picture.pixel(0, 20).a, 0) << c.alpha;
  }
  EXPECT_EQ(color_byte(layer_alpha(0.3F)), 29);
}

TEST_F(CandidateSurfaceTest, ShadowFallsBelowTheSurface) {
  ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  theme.shadow_alpha = 0.3F;
  Pixmap picture = blank(60, 40);
  paint_candidate_surface(picture, theme, 1.0F, 0);
  // Moved down by offsetY: the outer layer runs from y = 2 to 40, so two layers lie above the
  // surface's top at 4 on row 3 and all three below its bottom at 36 on row 37.
  const std::uint8_t t = color_byte(layer_alpha(0.3F));
  EXPECT_EQ(picture.pixel(30, 1).a, 0);
  EXPECT_EQ(picture.pixel(30, 2).a, t);
  EXPECT_EQ(picture.pixel(30, 39).a, t);
  EXPECT_GT(picture.pixel(30, 37).a, picture.pixel(30, 3).a);
}

TEST_F(CandidateSurfaceTest, BorderIsStrokedInsideTheSurfaceEdge) {
  const ThemeColors theme = resolve_skin_palette(Skin::Indigo, true);
  for (const float s : {1.0F, 2.0F}) {
    Pixmap picture = blank(200, 60);
    paint_candidate_surface(picture, theme, s, 8);
    const auto inset = static_cast<std::uint32_t>(4.0F * s);
    const auto line = static_cast<std::uint32_t>(s);
    // The bottom edge: the border's rows are the last `line` rows of the surface.
    for (std::uint32_t k = 0; k < line; ++k) {
      EXPECT_TRUE(near(picture.pixel(100, 60 - inset - 1 - k), premultiplied(theme.border), 1)) << s;
    }
    EXPECT_FALSE(near(picture.pixel(100, 60 - inset - 1 - line), premultiplied(theme.border), 8)) << s;
  }
}

TEST_F(CandidateSurfaceTest, InnerHighlightFadesFromTheTopEdge) {
  Pixmap picture = blank(26, 26);
  paint_inner_highlight(picture, {2.5F, 2.5F, 20.0F, 20.0F}, 4.0F, 0.6F);
  const Rgba8 top = picture.pixel(12, 2);
  EXPECT_TRUE(near(top, Rgba8{top.a, top.a, top.a, top.a}, 0));  // white
  EXPECT_NEAR(top.a, 0.6 * 255, 6);
  EXPECT_EQ(picture.pixel(12, 22).a, 0);
  EXPECT_EQ(picture.pixel(2, 16).a, 0);  // the sides below the fade
  EXPECT_GT(picture.pixel(2, 8).a, 0);

  struct Case {
    PixelRect rect;
    float alpha;
  };
  for (const Case c : {Case{{2, 2, 20, 20}, 0.0F}, Case{{2, 2, 20, 20}, -0.5F}, Case{{2, 2, 20, 20}, kNaN},
                       Case{{2, 2, 2, 20}, 0.6F}, Case{{2, 2, 20, 2}, 0.6F}}) {
    Pixmap none = blank(26, 26);
    paint_inner_highlight(none, c.rect, 4.0F, c.alpha);
    EXPECT_TRUE(std::all_of(none.words().begin(), none.words().end(), [](std::uint32_t w) { return w == 0; }))
        << c.rect.w << "x" << c.rect.h << " at " << c.alpha;
  }
  Pixmap clamped = blank(26, 26);
  paint_inner_highlight(clamped, {2.5F, 2.5F, 20.0F, 20.0F}, 4.0F, 3.0F);
  EXPECT_NEAR(clamped.pixel(12, 2).a, 255, 6);
}

TEST_F(CandidateSurfaceTest, StrokeHasRoundCapsAndHonoursTheMask) {
  PathBuilder b;
  b.move_to(6, 6);
  b.line_to(16, 6);
  const Path line = *std::move(b).finish();
  Pixmap picture = blank(22, 12);
  stroke_path(picture, line, Color{1, 0, 0, 1}, 4.0F);
  EXPECT_GT(picture.pixel(4, 5).a, 150);  // 1.6 px beyond the end, inside the round cap
  EXPECT_EQ(picture.pixel(2, 5).a, 0);

  Mask hide_all = *Mask::create(22, 12);
  Pixmap masked = blank(22, 12);
  stroke_path(masked, line, Color{1, 0, 0, 1}, 4.0F, &hide_all);
  EXPECT_TRUE(std::all_of(masked.words().begin(), masked.words().end(), [](std::uint32_t w) { return w == 0; }));
}

TEST_F(CandidateSurfaceTest, ExpandButtonPointsDownAndCollapseUp) {
  const ThemeColors theme = resolve_skin_palette(Skin::Pine, false);
  // Side 24: the chevron's tip is 2.88 px below (▾) or above (▴) the centre at 12.
  Pixmap expand = blank(24, 24);
  paint_expand_button(expand, 0, 0, 24, theme, false, false);
  EXPECT_TRUE(near(expand.pixel(11, 14), premultiplied(theme.index), 2));  // on the stroke beside the tip
  EXPECT_EQ(expand.pixel(12, 9).a, 0);
  EXPECT_EQ(expand.pixel(12, 3).a, 0);  // no hover fill

  Pixmap collapse = blank(24, 24);
  paint_expand_button(collapse, 0, 0, 24, theme, true, true);
  EXPECT_TRUE(near(collapse.pixel(12, 3), premultiplied(at_alpha(theme.accent, theme.hover)), 1));
  EXPECT_TRUE(near(collapse.pixel(11, 9), premultiplied(theme.text), 2));
  EXPECT_EQ(collapse.pixel(12, 14), collapse.pixel(12, 3));  // only the hover fill below the tip
  EXPECT_NE(collapse.pixel(7, 14), collapse.pixel(12, 3));   // the left end, below the tip
  EXPECT_GT(expand.pixel(7, 9).a, 100);                      // and above it for ▾
  EXPECT_EQ(collapse.pixel(0, 0).a, 0);  // rounded corner of the fill
}

TEST_F(CandidateSurfaceTest, BandPlacementFollowsTheFocus) {
  struct Case {
    BandPlacement placement;
    float focus, band, span, surface, q;
  };
  const Case cases[] = {
      {BandPlacement::VectorBackdrop, 0.5F, 900, 360, 392, 270},   // the span centred on the focus
      {BandPlacement::VectorBackdrop, 0.5F, 900, 360, 800, 100},   // no further than the band's end
      {BandPlacement::VectorBackdrop, 0.5F, 900, 360, 1000, 0},    // wider than the band
      {BandPlacement::VectorBackdrop, 0.0F, 900, 360, 392, 0},
      {BandPlacement::VectorBackdrop, 1.0F, 900, 360, 392, 508},
      {BandPlacement::VectorBackdrop, 1.0F, 300, 360, 100, 0},     // a span wider than the band
      {BandPlacement::VectorBackdrop, 0.3F, 1350, 540, 600, 135},  // scale 1.5
      {BandPlacement::VectorBackdrop, 0.6F, 900, 360, 392, 360},
      {BandPlacement::ImageBackdrop, 0.5F, 900, 360, 392, 254},    // the focus centred in the window
      {BandPlacement::ImageBackdrop, 0.5F, 900, 360, 800, 50},
      {BandPlacement::ImageBackdrop, 0.5F, 900, 360, 1000, 0},
      {BandPlacement::ImageBackdrop, 1.0F, 900, 360, 392, 508},
      {BandPlacement::ImageBackdrop, 0.3F, 1350, 540, 600, 105},
      {BandPlacement::ImageBackdrop, 0.5F, 901, 360, 392, 255},    // 254.5 rounds away from zero
      {BandPlacement::Plain, 0.5F, 900, 360, 392, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(band_offset(c.placement, c.focus, c.band, c.span, c.surface), c.q)
        << static_cast<int>(c.placement) << " focus " << c.focus << " surface " << c.surface;
  }
}

// The surface shows the band from q onwards: its pixel in the middle of the window is the band's.
TEST_F(CandidateSurfaceTest, BackdropSurfaceShowsTheBandAtItsPlacement) {
  for (const bool image_flag : {false, true}) {
    clear_band_caches();
    ThemeColors theme = resolve_skin_palette(Skin::Grassland, false);
    theme.catalog_focus = image_flag;
    Pixmap picture = blank(400, 60);
    paint_candidate_surface(picture, theme, 1.0F, 8);
    const auto band = find_band(band_key(theme, 52, 1.0F));
    ASSERT_TRUE(band);
    ASSERT_EQ(band->size, (PictureSize{900, 52}));
    const float q = band_offset(image_flag ? BandPlacement::ImageBackdrop : BandPlacement::VectorBackdrop,
                                band_focus(theme), 900, 360, 392);
    EXPECT_GT(q, 0.0F);
    const auto qx = static_cast<std::uint32_t>(q);
    for (const std::uint32_t x : {60U, 200U, 330U}) {
      EXPECT_EQ(picture.pixel(x, 30), band->image->pixel(x - 4 + qx, 26)) << x << " flag " << image_flag;
    }
  }
}

// Dark grassland: the backdrop under the scrim and the frost.
TEST_F(CandidateSurfaceTest, StripCarriesScrimAndFrost) {
  const ThemeColors theme = resolve_skin_palette(Skin::Grassland, true);
  ASSERT_GT(theme.scrim, 0.0F);
  Pixmap picture = blank(400, 60);
  paint_candidate_surface(picture, theme, 1.0F, 8);
  const auto strip = find_strip(strip_key(theme, 64, 1.0F));  // 52 rows rounded up to a step of 16
  ASSERT_TRUE(strip);
  const SharedPixmap backdrop = render_vector_backdrop(*theme.backdrop, 900, 64, band_focus(theme), theme.strip_y);
  ASSERT_TRUE(backdrop);
  for (const std::uint32_t x : {10U, 450U, 880U}) {
    const Rgba8 expected = over(over(backdrop->pixel(x, 32), Color{0, 0, 0, theme.scrim}), theme.frost);
    EXPECT_TRUE(near((*strip)->pixel(x, 32), expected, 2)) << x;
  }
}

TEST_F(CandidateSurfaceTest, StripIsCentredInTheBand) {
  ThemeColors theme = resolve_skin_palette(Skin::Tianshan, false);
  theme.sheen_top = 0.0F;  // so that the band is the strip alone
  theme.sheen_bottom = 0.0F;
  Pixmap picture = blank(400, 60);
  paint_candidate_surface(picture, theme, 1.0F, 8);
  const auto strip = find_strip(strip_key(theme, 64, 1.0F));
  const auto band = find_band(band_key(theme, 52, 1.0F));
  ASSERT_TRUE(strip && band);
  // (64 − 52) / 2 = 6 rows of the strip lie above the band.
  const auto rows_match = [&](std::uint32_t above) {
    for (std::uint32_t y = 0; y < 52; ++y) {
      for (std::uint32_t x = 0; x < 900; ++x) {
        if (band->image->pixel(x, y) != (*strip)->pixel(x, y + above)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(rows_match(6));
  EXPECT_FALSE(rows_match(0));
}

TEST_F(CandidateSurfaceTest, PlainBandCarriesTheSheen) {
  const ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  ASSERT_GT(theme.sheen_top, 0.0F);
  ASSERT_GT(theme.sheen_bottom, 0.0F);
  Pixmap picture = blank(300, 60);
  paint_candidate_surface(picture, theme, 1.0F, 8);
  const auto band = find_band(band_key(theme, 52, 1.0F));
  ASSERT_TRUE(band);
  const Rgba8 bg = premultiplied(theme.bg);
  EXPECT_TRUE(near(band->image->pixel(100, 26), bg, 1));
  // Row 0 and 51 are half a row from the edges, where the sheen has faded by 1/52.
  EXPECT_TRUE(near(band->image->pixel(100, 0), over(bg, Color{1, 1, 1, theme.sheen_top * 51 / 52}), 2));
  EXPECT_TRUE(near(band->image->pixel(100, 51), over(bg, Color{0, 0, 0, theme.sheen_bottom * 51 / 52}), 2));
}

TEST_F(CandidateSurfaceTest, BandThatCannotBeMadeFallsBackToThePlainFill) {
  ThemeColors theme = resolve_skin_palette(Skin::Grassland, false);
  theme.shadow_alpha = 0.0F;
  // A scale below 0 gives a band of no width; the surface then covers the whole picture.
  Pixmap picture = blank(40, 20);
  paint_candidate_surface(picture, theme, -1.0F, 8);
  EXPECT_EQ(picture.pixel(20, 10), premultiplied(theme.bg));
  EXPECT_EQ(band_cache_size(), 0U);
  EXPECT_EQ(strip_cache_size(), 0U);
}

// A backdrop the catalog does not know: no picture, so the plain fill, and nothing kept so that a
// later paint tries again.
TEST_F(CandidateSurfaceTest, BackdropWithoutPictureIsFilledPlainlyAndNotKept) {
  ThemeColors theme = resolve_skin_palette(Skin::Desert, false);
  theme.backdrop = static_cast<Backdrop>(200);
  theme.sheen_top = 0.0F;
  theme.sheen_bottom = 0.0F;
  EXPECT_EQ(band_focus(theme), 0.5F);
  Pixmap picture = blank(400, 60);
  paint_candidate_surface(picture, theme, 1.0F, 8);
  EXPECT_EQ(picture.pixel(200, 30), premultiplied(theme.bg));
  EXPECT_EQ(band_cache_size(), 0U);
  EXPECT_EQ(strip_cache_size(), 0U);
}

// The number of pixels where two pictures of one size differ.
std::size_t differing_pixels(const Pixmap& a, const Pixmap& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.words().size(); ++i) count += a.words()[i] != b.words()[i] ? 1 : 0;
  return count;
}

// A plain skin's surface is stretched from one narrow picture per height, and is the very picture
// painting it whole gives; skins with a backdrop or ornaments, and pictures too narrow to gain or
// wider than the band, are painted whole and keep nothing.
TEST_F(CandidateSurfaceTest, APlainSurfaceIsStretchedFromOneNarrowPicturePerHeight) {
  const struct {
    float s;
    std::uint8_t radius;
  } scales[] = {{1.0F, 8}, {1.5F, 8}, {1.25F, 0}, {2.0F, 12}, {3.0F, 0}, {2.5F, 4}};
  for (const Skin skin : {Skin::Paper, Skin::Indigo, Skin::Pine, Skin::Sand, Skin::Minimal}) {
    for (const bool dark : {false, true}) {
      const ThemeColors theme = resolve_skin_palette(skin, dark);
      for (const auto& [s, radius] : scales) {
        clear_band_caches();
        for (const std::uint32_t height : {30U, 49U}) {
          for (const std::uint32_t width : {12U, 41U, 97U, 519U, 880U}) {
            Pixmap stretched = blank(width, height);
            Pixmap whole = blank(width, height);
            paint_candidate_surface(stretched, theme, s, radius);
            paint_whole_candidate_surface(whole, theme, s, radius);
            EXPECT_EQ(differing_pixels(stretched, whole), 0U)
                << static_cast<int>(skin) << " dark " << dark << " s " << s << " " << width << "x" << height;
          }
        }
        EXPECT_EQ(surface_cache_size(), 2U) << "one narrow picture per height, s " << s;
      }
    }
  }
  for (const Skin skin : {Skin::Grassland, Skin::CloudBubble, Skin::Paper}) {
    clear_band_caches();
    // Past the band's 900 DIPs for the plain one.
    const std::uint32_t width = skin == Skin::Paper ? 901 : 400;
    Pixmap picture = blank(width, 49);
    Pixmap whole = blank(width, 49);
    paint_candidate_surface(picture, resolve_skin_palette(skin, false), 1.0F, 8);
    paint_whole_candidate_surface(whole, resolve_skin_palette(skin, false), 1.0F, 8);
    EXPECT_EQ(differing_pixels(picture, whole), 0U) << static_cast<int>(skin);
    EXPECT_EQ(surface_cache_size(), 0U) << static_cast<int>(skin);
  }
}

TEST_F(CandidateSurfaceTest, ThemeSwitchBuildsANewBandAndKeepsTheOld) {
  for (const Skin skin : {Skin::Paper, Skin::Grassland}) {
    clear_band_caches();
    const ThemeColors light = resolve_skin_palette(skin, false);
    const ThemeColors dark = resolve_skin_palette(skin, true);
    Pixmap picture = blank(400, 60);
    paint_candidate_surface(picture, light, 1.0F, 8);
    EXPECT_EQ(band_cache_size(), 1U);
    paint_candidate_surface(picture, dark, 1.0F, 8);
    EXPECT_EQ(band_cache_size(), 2U);
    paint_candidate_surface(picture, light, 1.0F, 8);
    EXPECT_EQ(band_cache_size(), 2U);
    EXPECT_TRUE(find_band(band_key(light, 52, 1.0F)));
    EXPECT_TRUE(find_band(band_key(dark, 52, 1.0F)));
    EXPECT_EQ(strip_cache_size(), skin == Skin::Grassland ? 2U : 0U);
  }
}

TEST_F(CandidateSurfaceTest, NearbyHeightsShareOneStrip) {
  const ThemeColors theme = resolve_skin_palette(Skin::Starry, false);
  for (const std::uint32_t height : {60U, 62U, 64U, 71U}) {  // bands of 52 to 63 rows
    Pixmap picture = blank(400, height);
    paint_candidate_surface(picture, theme, 1.0F, 8);
  }
  EXPECT_EQ(band_cache_size(), 4U);
  EXPECT_EQ(strip_cache_size(), 1U);
  Pixmap taller = blank(400, 73);  // 65 rows need a strip of 80
  paint_candidate_surface(taller, theme, 1.0F, 8);
  EXPECT_EQ(strip_cache_size(), 2U);
  EXPECT_TRUE(find_strip(strip_key(theme, 80, 1.0F)));
}

// Pixels inside the rounded rectangle's mask, as the painter builds it.
Mask surface_mask(std::uint32_t w, std::uint32_t h, float s, float radius) {
  const float i = std::min({4.0F * s, (static_cast<float>(w) - 1) / 2, (static_cast<float>(h) - 1) / 2});
  Mask mask = *Mask::create(w, h);
  fill_mask(mask, *rounded_rect_path(i + s, i + s, static_cast<float>(w) - 2 * i - 2 * s,
                                     static_cast<float>(h) - 2 * i - 2 * s, std::max(0.0F, radius * s - s)),
            true);
  return mask;
}

TEST_F(CandidateSurfaceTest, BubbleOrnamentsStayInsideTheSurface) {
  constexpr std::uint32_t kW = 300;
  constexpr std::uint32_t kH = 60;
  for (const Skin skin : {Skin::CloudBubble, Skin::MintBubble, Skin::BerryBubble}) {
    for (const bool dark : {false, true}) {
      for (const float s : {1.0F, 1.5F}) {
        const ThemeColors theme = resolve_skin_palette(skin, dark);
        ASSERT_TRUE(theme.bubble);
        ThemeColors bare = theme;
        bare.bubble.reset();
        Pixmap with = blank(kW, kH);
        Pixmap without = blank(kW, kH);
        paint_candidate_surface(with, theme, s, 8);
        paint_candidate_surface(without, bare, s, 8);
        const Mask inside = surface_mask(kW, kH, s, 8);
        const float i = 4.0F * s;
        const float right = kW - i;
        const float bottom = kH - i;
        std::size_t changed = 0;
        for (std::uint32_t y = 0; y < kH; ++y) {
          for (std::uint32_t x = 0; x < kW; ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            ++changed;
            ASSERT_GT(inside.at(x, y), 0) << x << "," << y << " skin " << static_cast<int>(skin);
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            switch (theme.bubble->style) {
              case BubbleStyle::Cloud:  // the ovals' lower arcs, top right
                EXPECT_GE(fx, right - 91 * s - 1) << x << "," << y;
                EXPECT_LE(fy, i + 11 * s + 1) << x << "," << y;
                break;
              case BubbleStyle::Paper:  // short dashes along the bottom
                EXPECT_GE(fy, bottom - 2.7F * s - 0.35F * s - 1) << x << "," << y;
                break;
              case BubbleStyle::Glass:  // streaks from 0.72 of the width
                EXPECT_GE(fx, 0.72F * (kW - 2 * i) + i - 1) << x << "," << y;
                break;
            }
          }
        }
        EXPECT_GT(changed, 20U) << static_cast<int>(skin) << " dark " << dark << " s " << s;
      }
    }
  }
}

// Content as the window painter hands it over: drawn at the offset, a band of colour per 100 rows.
Pixmap scrolled_content(std::uint32_t w, std::uint32_t h, std::uint32_t offset) {
  Pixmap content = blank(w, h);
  for (std::uint32_t row = 0; row < 2000; row += 100) {
    const float y = static_cast<float>(row) - static_cast<float>(offset);
    fill_rect(content, {0, y, static_cast<float>(w), y + 50}, Paint{Color{0.2F, 0.4F, 0.9F, 1}});
  }
  return content;
}

std::vector<std::uint32_t> rows_differing(const Pixmap& p, std::uint32_t x, std::uint32_t reference_x) {
  std::vector<std::uint32_t> rows;
  for (std::uint32_t y = 0; y < p.height(); ++y) {
    if (p.pixel(x, y) != p.pixel(reference_x, y)) rows.push_back(y);
  }
  return rows;
}

TEST_F(CandidateSurfaceTest, ThumbShowsTheVisibleShareAtItsPlace) {
  const ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  constexpr std::uint32_t kW = 80;
  struct Case {
    std::uint32_t offset;
    std::uint32_t top;
  };
  // 300 of 900: 100 px long; at the end it stops at the bottom inset, V − 100 − m.
  for (const Case c : {Case{0, 4}, Case{300, 100}, Case{600, 196}}) {
    const CandidateLayout content{blank(kW, 900), {}, {}, {}, 1.0F, 0};  // nothing drawn: the inner area is clear
    const auto shown = present_candidate_viewport(content, {c.offset, 300, 900}, theme);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->pixmap.height(), 300U);
    // The thumb's column (x = W − m − 3 = 73) against the middle one, which has no thumb.
    const auto rows = rows_differing(shown->pixmap, 73, 40);
    ASSERT_FALSE(rows.empty()) << c.offset;
    EXPECT_EQ(rows.front(), c.top) << c.offset;
    EXPECT_EQ(rows.back(), c.top + 99) << c.offset;
    EXPECT_EQ(rows.size(), 100U) << c.offset;
    EXPECT_TRUE(rows_differing(shown->pixmap, 72, 40).empty()) << c.offset;
    EXPECT_TRUE(near(shown->pixmap.pixel(73, c.top + 50), premultiplied(theme.index), 0)) << c.offset;
  }
}

TEST_F(CandidateSurfaceTest, ThumbLengthHasAFloorAndFitsTheInnerArea) {
  struct Case {
    std::uint32_t visible, full;
    float length;
  };
  for (const Case c : {Case{100, 10000, 12}, Case{300, 900, 100}, Case{20, 21, 12}, Case{200, 250, 160}}) {
    const auto g = viewport_geometry(80, {0, c.visible, c.full}, 1.0F, 8);
    ASSERT_TRUE(g);
    EXPECT_FLOAT_EQ(g->thumb.h, c.length) << c.visible << "/" << c.full;
    EXPECT_FLOAT_EQ(g->thumb.x, 80 - 4 - 3);
    EXPECT_FLOAT_EQ(g->thumb.w, 2);
    const auto end = viewport_geometry(80, {c.full - c.visible, c.visible, c.full}, 1.0F, 8);
    EXPECT_LE(end->thumb.y + end->thumb.h, static_cast<float>(c.visible) - 4) << c.visible << "/" << c.full;
  }
}

TEST_F(CandidateSurfaceTest, ScrolledContentShowsOnlyThroughTheInnerArea) {
  const ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  const Pixmap content_picture = scrolled_content(120, 600, 30);
  const CandidateLayout content{content_picture, {}, {}, {}, 1.0F, 8};
  const auto shown = present_candidate_viewport(content, {30, 200, 600}, theme);
  ASSERT_TRUE(shown);
  // Inside (m + v = 6 from each edge) the content replaces the surface; outside the surface stays.
  EXPECT_EQ(shown->pixmap.pixel(60, 40), content_picture.pixel(60, 40));  // transparent gap in the content
  EXPECT_EQ(shown->pixmap.pixel(60, 40).a, 0);
  EXPECT_EQ(shown->pixmap.pixel(60, 100), content_picture.pixel(60, 100));
  Pixmap surface = blank(120, 200);
  paint_candidate_surface(surface, theme, 1.0F, 8);
  EXPECT_EQ(shown->pixmap.pixel(60, 4), surface.pixel(60, 4));
  EXPECT_EQ(shown->pixmap.pixel(2, 100), surface.pixel(2, 100));
  EXPECT_EQ(shown->scale, 1.0F);
  EXPECT_EQ(shown->radius, 8);
}

TEST_F(CandidateSurfaceTest, CellsMoveToWindowCoordinatesClippedToTheInset) {
  const ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  struct Case {
    PixelRect content, window;
  };
  // Offset 200 in a 300 px window, inset 4: the inner rows are 4 to 296.
  const Case cases[] = {
      {{10, 250, 50, 30}, {10, 50, 50, 30}},  // fully in view
      {{10, 190, 50, 30}, {10, 4, 50, 16}},   // cut at the top
      {{10, 480, 50, 40}, {10, 280, 50, 16}}, // cut at the bottom
      {{10, 100, 50, 30}, {10, 4, 50, 0}},    // above the view
      {{10, 600, 50, 30}, {10, 400, 50, 0}},  // below the view
  };
  CandidateLayout content{blank(100, 900), {}, {}, {}, 1.0F, 8};
  for (const Case& c : cases) content.cells.push_back(c.content);
  content.expand_button = {1, {70, 50, 20, 20}};
  const auto shown = present_candidate_viewport(content, {200, 300, 900}, theme);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->cells.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(shown->cells[k], cases[k].window) << k;
  // Outside the grid the expand button scrolls too, and out of view it is absent.
  EXPECT_EQ(shown->expand_button.present, 0U);
  EXPECT_EQ(shown->expand_button.rect.h, 0.0F);
  const auto top = present_candidate_viewport(content, {0, 300, 900}, theme);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->expand_button, (ExpandButton{1, {70, 50, 20, 20}}));
  content.expand_button.present = 0;
  EXPECT_EQ(present_candidate_viewport(content, {0, 300, 900}, theme)->expand_button.present, 0U);
}

TEST_F(CandidateSurfaceTest, GridCollapseButtonStaysWhileTheContentScrolls) {
  const ThemeColors theme = resolve_skin_palette(Skin::Minimal, true);
  const PixelRect square{160, 10, 24, 24};
  std::vector<Rgba8> first;
  for (const std::uint32_t offset : {0U, 100U, 400U}) {
    CandidateLayout content{blank(200, 600), {}, {}, {}, 1.0F, 8};
    content.collapse_button = CollapseButton{square, 1};
    content.expand_button = {1, {160, 10, 24, 24}};
    const auto shown = present_candidate_viewport(content, {offset, 200, 600}, theme);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->collapse_button, content.collapse_button);
    EXPECT_EQ(shown->expand_button, content.expand_button);  // in the grid it stays where it is
    std::vector<Rgba8> pixels;
    for (std::uint32_t y = 10; y < 34; ++y) {
      for (std::uint32_t x = 160; x < 184; ++x) pixels.push_back(shown->pixmap.pixel(x, y));
    }
    if (first.empty()) {
      first = pixels;
      EXPECT_TRUE(near(shown->pixmap.pixel(172, 12), premultiplied(at_alpha(theme.accent, theme.hover)), 1));
    } else {
      EXPECT_EQ(pixels, first) << offset;
    }
  }
  const auto without = present_candidate_viewport(CandidateLayout{blank(200, 600), {}, {}, {}, 1.0F, 8},
                                                  {100, 200, 600}, theme);
  EXPECT_EQ(without->pixmap.pixel(172, 12).a, 0);
}

TEST_F(CandidateSurfaceTest, ViewportRefusesWidthsNoPictureHolds) {
  // A Pixmap is never wider than kMaxPixmapWidth, so the limit is checked where the width enters.
  EXPECT_FALSE(viewport_geometry(kMaxPixmapWidth + 1, {0, 300, 900}, 1.0F, 8));
  EXPECT_FALSE(viewport_geometry(0xFFFF'FFFFU, {0, 300, 900}, 1.0F, 8));
  EXPECT_TRUE(viewport_geometry(kMaxPixmapWidth, {0, 300, 900}, 1.0F, 8));
  // A window too small for an inner area gives no picture.
  const ThemeColors theme = resolve_skin_palette(Skin::Paper, false);
  EXPECT_FALSE(present_candidate_viewport(CandidateLayout{blank(4, 40), {}, {}, {}, 1.0F, 8}, {0, 20, 40}, theme));
  EXPECT_FALSE(present_candidate_viewport(CandidateLayout{blank(40, 40), {}, {}, {}, 1.0F, 8}, {0, 0, 40}, theme));
  EXPECT_TRUE(present_candidate_viewport(CandidateLayout{blank(40, 40), {}, {}, {}, 1.0F, 8}, {0, 20, 40}, theme));
}

// Pictures for a person to look at.
TEST_F(CandidateSurfaceTest, SurfacesAreWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "candidate_surface";
  std::filesystem::create_directories(folder);
  struct Look {
    const char* name;
    Skin skin;
    std::optional<Backdrop> backdrop;  // in place of the skin's own
  };
  const Look looks[] = {
      {"paper", Skin::Paper, {}},           {"minimal", Skin::Minimal, {}},
      {"grassland", Skin::Grassland, {}},   {"starry", Skin::Starry, {}},
      {"aurora", Skin::Grassland, Backdrop::Aurora}, {"cloud_bubble", Skin::CloudBubble, {}},
      {"mint_bubble", Skin::MintBubble, {}}, {"berry_bubble", Skin::BerryBubble, {}},
  };
  const auto write = [&](const Pixmap& picture, const std::string& file) {
    const auto png = encode_png(picture);
    ASSERT_TRUE(png) << file;
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  };
  for (const Look& look : looks) {
    for (const bool dark : {false, true}) {
      for (const std::uint32_t dpi : {96U, 144U}) {
        ThemeColors theme = resolve_skin_palette(look.skin, dark);
        if (look.backdrop) theme.backdrop = look.backdrop;
        const float s = static_cast<float>(dpi) / 96.0F;
        const auto w = static_cast<std::uint32_t>(std::round(360 * s));
        const std::string stem = std::string(look.name) + "-" + (dark ? "dark" : "light") + "-" + std::to_string(dpi);
        Pixmap plain = blank(w, static_cast<std::uint32_t>(std::round(64 * s)));
        paint_candidate_surface(plain, theme, s, 8);
        const float d = 20 * s;
        paint_expand_button(plain, static_cast<float>(w) - 8 * s - d, 22 * s, d, theme, false, false);
        write(plain, stem + ".png");

        const auto full = static_cast<std::uint32_t>(std::round(400 * s));
        const auto visible = static_cast<std::uint32_t>(std::round(150 * s));
        const auto offset = static_cast<std::uint32_t>(std::round(90 * s));
        // As the window painter hands it over: the whole content's surface with its cells drawn
        // at the scroll offset.
        CandidateLayout content{blank(w, full), {}, {}, {}, s, 8};
        paint_candidate_surface(content.pixmap, theme, s, 8);
        for (int row = 0; row < 8; ++row) {
          for (int col = 0; col < 4; ++col) {
            const float x = 12 * s + static_cast<float>(col) * 80 * s;
            const float y = 10 * s + static_cast<float>(row) * 48 * s - static_cast<float>(offset);
            const bool selected = row == 2 && col == 1;
            fill_rounded_rect(content.pixmap, x, y, 70 * s, 40 * s, 6 * s,
                              selected ? theme.accent : at_alpha(theme.accent, 0.18F));
          }
        }
        content.collapse_button = CollapseButton{{static_cast<float>(w) - 8 * s - d - 4 * s, 8 * s, d, d}, 1};
        const auto shown = present_candidate_viewport(content, {offset, visible, full}, theme);
        ASSERT_TRUE(shown) << stem;
        write(shown->pixmap, stem + "-scrolled.png");
      }
    }
  }
}

}  // namespace
}  // namespace tavn
