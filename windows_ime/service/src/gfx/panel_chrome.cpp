// SPDX-License-Identifier: Apache-2.0
// The emoji panel's frame image. The content is a window of its own inside the frame, so the
// frame's interior is cut away, keeping only a band of the card's edge for the outline to sit on.
#include <algorithm>
#include <cmath>

#include "gfx/emoji_panel.h"
#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"

namespace tavn {
namespace {

constexpr float kBand = 3.0F;

}  // namespace

std::optional<std::pair<Pixmap, float>> paint_panel_chrome(float width, float height, float radius, const Color& fill,
                                                           const Color& outline, bool dark, std::uint32_t dpi) {
  // Unlike the panels' sizes, the shadow shrinks below 96 DPI, to half at 48.
  const float f = static_cast<float>(std::max(dpi, 48U)) / 96.0F;
  const float m = std::ceil(4.5F * f);
  auto frame = Pixmap::create(saturating_side(width + 2.0F * m), saturating_side(height + 2.0F * m));
  if (!frame) return std::nullopt;
  paint_shadow_card(*frame, m, m, width, height, radius, fill, outline, dark, f);

  const auto hole = rounded_rect_path_alt(m + kBand, m + kBand, width - 2.0F * kBand, height - 2.0F * kBand,
                                          std::max(radius - kBand, 0.0F));
  // A frame whose interior could not be cut away would hide the content: none is better.
  auto cover = Mask::create(frame->width(), frame->height());
  if (!cover) return std::nullopt;
  if (hole) {
    fill_mask(*cover, *hole, true);
    const Rect all{0.0F, 0.0F, static_cast<float>(frame->width()), static_cast<float>(frame->height())};
    fill_rect(*frame, all, Paint{Color{0.0F, 0.0F, 0.0F, 0.0F}, BlendMode::Clear, false}, {}, &*cover);
  }
  return std::pair{std::move(*frame), m};
}

}  // namespace tavn
