// SPDX-License-Identifier: Apache-2.0
// The option cards of the appearance page: an app theme's miniature window and a backdrop's
// thumbnail, each with its label below and the selection badge.
#include <algorithm>
#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/paint.h"
#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"

namespace tavn::settings_paint {

using settings_layout::nearest;
using settings_layout::px;
using settings_layout::text_width;

namespace {

// Numbers past the last theme fall back to Minimal before the cast, so the palette lookup gets a
// listed theme: 3 stays Pine, 4 becomes Minimal.
AppTheme app_theme_of(std::uint8_t number) {
  return number <= static_cast<std::uint8_t>(AppTheme::Pine) ? static_cast<AppTheme>(number) : AppTheme::Minimal;
}

// Centred horizontally, never starting before the card, and vertically on y.
void draw_card_label(Pixmap& target, FontStore& fonts, const Rect& box, std::string_view label, float y, bool selected,
                     float scale, const ToolWindowColors& palette) {
  const float z = px(12, scale);
  // A label wider than the card gives a negative offset, which the clamp turns into 0: for a card
  // 100 wide and a label of 120, -10 becomes 0 and the text overruns on the right only.
  const float x = box.x + std::max((box.width - text_width(fonts, label, z, 0)) / 2, 0.0F);
  draw_text_centred_on(target, fonts, label, x, y, z, selected ? text(palette) : secondary_text(palette));
}

}  // namespace

void draw_app_theme_card(Pixmap& target, FontStore& fonts, const Rect& box, std::uint8_t app_theme,
                         std::string_view label, bool selected, float scale, const ToolWindowColors& palette) {
  // Two palettes are in play: preview keeps the current palette.theme but takes the card's own app
  // theme and colours the miniature, while palette colours the well's border and the label, which
  // belong to the page.
  const ToolWindowColors preview = tool_window_palette(palette.theme, app_theme_of(app_theme));
  const float m = px(4, scale);
  const float r = px(8, scale);
  const float area = px(66, scale);
  const float s3 = px(3, scale);
  // The ring takes the card's outer edge and the well sits m inside it, so its radius is r + m (12
  // at scale 1) to keep the two corners concentric.
  if (selected) stroke_rounded_rect(target, {box.x, box.y, box.width, area + 2 * m}, r + m, px(2, scale), accent(preview));
  const Rect well{box.x + m, box.y + m, box.width - 2 * m, area};
  fill_rounded_rect(target, well, r, border(palette));
  // The border is a full fill with a second fill one pixel smaller on each side laid over it; the
  // radius shrinks by the same pixel so the line keeps its width round the corners.
  fill_rounded_rect(target, {well.x + 1, well.y + 1, well.width - 2, well.height - 2}, r - 1, window_background(preview));

  const float left = box.x + m + r;
  const float inner = box.width - 2 * m - 2 * r;
  const float top = box.y + m + r;
  const float bar = px(16, scale);
  const float dot = px(7, scale);
  fill_rounded_rect(target, {left, top, inner, bar}, s3, card(preview));
  fill_rounded_rect(target, {left + px(5, scale), top + (bar - dot) / 2, dot, dot}, dot / 2, accent(preview));
  fill_rounded_rect(target, {left, top + bar + m, inner, bar}, s3, card(preview));
  // Two bars and two gaps down: at scale 1 that is 2 * (16 + 4) = 40 below top, so this short
  // strip ends at 46 and stays within the well's 66.
  fill_rounded_rect(target, {left, top + 2 * (bar + m), px(26, scale), px(6, scale)}, s3, accent(preview));

  if (selected) {
    draw_check_badge(target, box.x + m + (box.width - 2 * m) - s3, box.y + m + area - s3, scale, accent(preview),
                     on_accent(preview));
  }
  const float band_top = box.y + 2 * m + area;
  // Midway between the end of the ring's area and the card's bottom: at scale 1 a card 94 high has
  // its band from 74 to 94 and the label centred on 84.
  draw_card_label(target, fonts, box, label, (band_top + box.y + box.height) / 2, selected, scale, palette);
}

void draw_backdrop_card(Pixmap& target, FontStore& fonts, const Rect& box, std::uint8_t backdrop,
                        std::string_view label, bool selected, float scale, const ToolWindowColors& palette) {
  const ThumbnailSpec& thumbnail = backdrop_catalog().thumbnail;
  const float m = px(4, scale);
  const float band = px(20, scale);
  const float rho = nearest(thumbnail.radius * scale);
  // Height leads: the thumbnail gets what the margins and label band leave, and its width follows
  // from the catalog's proportions. At scale 1 a box 100 high leaves 72, so a 160 by 90 thumbnail
  // becomes 128 wide. A catalog height of 0 gives width 0 rather than a division by zero.
  const float th = box.height - 2 * m - band;
  const float tw = thumbnail.height > 0 ? th * thumbnail.width / thumbnail.height : 0;
  const Rect thumb{box.x + (box.width - tw) / 2, box.y + m, tw, th};

  if (selected) {
    const float b = px(2, scale);
    // The ring is made of two nested fills, so their order matters: accent reaches 2 * b out, then
    // the card colour covers all but its outer b, leaving a gap of b around the thumbnail painted
    // next.
    fill_rounded_rect(target, {thumb.x - 2 * b, thumb.y - 2 * b, tw + 4 * b, th + 4 * b}, 2 * b + rho, accent(palette));
    fill_rounded_rect(target, {thumb.x - b, thumb.y - b, tw + 2 * b, th + 2 * b}, b + rho, card(palette));
  }

  std::shared_ptr<const Pixmap> image;
  // The size is checked before the casts because converting a NaN or infinite float to an integer
  // is undefined. Rounding up makes the requested picture cover a fractional thumbnail: 127.2 asks
  // for 128.
  if (tw >= 1 && th >= 1 && std::isfinite(tw) && std::isfinite(th)) {
    image = backdrop_band_image(backdrop, static_cast<std::uint32_t>(std::ceil(tw)),
                                static_cast<std::uint32_t>(std::ceil(th)));
  }
  const auto outline = image ? rounded_box_path(thumb, rho) : std::nullopt;
  if (image && outline) {
    Paint paint;
    // The pattern holds a bare pointer, so image must stay alive until fill_path returns. The
    // translation puts the picture's origin on the thumbnail's corner instead of the canvas
    // origin.
    paint.shader = ImagePattern{image.get(), FilterQuality::Nearest, 1.0F, Transform::translate(thumb.x, thumb.y)};
    fill_path(target, *outline, paint);
  } else {
    // With no picture or no outline, a framed plain box holds the thumbnail's place, so the card
    // can still be seen and selected.
    fill_rounded_rect(target, thumb, rho, border(palette));
    fill_rounded_rect(target, {thumb.x + 1, thumb.y + 1, tw - 2, th - 2}, rho - 1, navigation(palette));
  }

  if (selected) {
    const float s3 = px(3, scale);
    draw_check_badge(target, thumb.x + tw - s3, thumb.y + th - s3, scale, accent(palette), on_accent(palette));
  }
  draw_card_label(target, fonts, box, label, box.y + box.height - band / 2, selected, scale, palette);
}

}  // namespace tavn::settings_paint
