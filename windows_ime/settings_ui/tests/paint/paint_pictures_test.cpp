// SPDX-License-Identifier: Apache-2.0
// The icons, caption glyphs and application icon drawn for a person to look at:
// settings-pages/icons_and_glyphs.png under the build tree. Scale 1 and 1.5 (96 and 144 DPI), on
// the light and the dark window background in each one's text colour.
#include <gtest/gtest.h>

#include "gfx/theme_palette.h"
#include "layout/dip.h"
#include "paint/icons.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint_probes.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;
using settings_model::IconKind;

constexpr float kCell = 44.0F;
constexpr float kBand = 52.0F;
constexpr int kIcons = 17;

TEST(PaintPictures, IconsCaptionGlyphsAndTheAppIcon) {
  constexpr float kIconsWidth = kCell * kIcons + 16;
  Pixmap picture = *Pixmap::create(static_cast<std::uint32_t>(kIconsWidth + 300), static_cast<std::uint32_t>(6 * kBand));
  float y = 0;
  for (const bool dark : {false, true}) {
    const ToolWindowColors colours =
        tool_window_palette(resolve_skin_palette(Skin::Minimal, dark), AppTheme::Minimal);
    fill_box(picture, {0, y, kIconsWidth, 3 * kBand}, window_background(colours));
    for (const float scale : {1.0F, 1.5F}) {
      const float side = px(18.0F, scale);
      for (int i = 0; i < kIcons; ++i) {
        const float x = 8 + kCell * static_cast<float>(i) + (kCell - side) / 2;
        // The first icon in the accent, as the current page's; the rest in the text colour.
        paint_icon(picture, static_cast<IconKind>(i), {x, y + (kBand - side) / 2, side, side},
                   i == 0 ? accent(colours) : text(colours), scale);
      }
      y += kBand;
    }
    // Caption buttons at both scales: minimize, maximize, restore, close.
    float x = 8;
    for (const float scale : {1.0F, 1.5F}) {
      const settings_layout::Rect button{0, y + 4, px(46, scale), px(32, scale)};
      for (const auto& [glyph, restored] : {std::pair{CaptionGlyph::Minimize, false},
                                             std::pair{CaptionGlyph::Maximize, false},
                                             std::pair{CaptionGlyph::Maximize, true},
                                             std::pair{CaptionGlyph::Close, false}}) {
        settings_layout::Rect at = button;
        at.x = x;
        fill_rounded_rect(picture, at, 4, card(colours));
        draw_caption_glyph(picture, glyph, restored, at, text(colours), scale);
        x += at.width + 6;
      }
      x += 24;
    }
    y += kBand;
  }
  fill_box(picture, {kIconsWidth, 0, 300, 6 * kBand}, {0.93F, 0.94F, 0.95F, 1});
  draw_app_icon(picture, {kIconsWidth + 22, 8, 256, 256}, 0);
  // The header's size: 22 px with a rounded corner.
  draw_app_icon(picture, {kIconsWidth + 22, 8 + 256 + 12, 22, 22}, 5);
  draw_app_icon(picture, {kIconsWidth + 56, 8 + 256 + 12 - 5, 33, 33}, 7);
  testdata::write_picture(picture, "icons_and_glyphs.png");
  // Every icon cell got ink.
  for (int i = 0; i < kIcons; ++i) {
    const auto cx = static_cast<std::uint32_t>(8 + kCell * static_cast<float>(i));
    std::size_t inked = 0;
    for (std::uint32_t yy = 10; yy < 42; ++yy) {
      for (std::uint32_t xx = cx; xx < cx + static_cast<std::uint32_t>(kCell); ++xx) {
        inked += picture.pixel(xx, yy) != picture.pixel(2, 2) ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 20U) << "icon " << i;
  }
}

}  // namespace
}  // namespace tavn::settings_paint
