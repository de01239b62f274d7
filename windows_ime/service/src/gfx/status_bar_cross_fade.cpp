// SPDX-License-Identifier: Apache-2.0
#include "gfx/status_bar_cross_fade.h"

#include <algorithm>
#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

// All four edges at 0 therefore mean that the frame has no handle.
bool handle_valid(const StatusBarPaint& frame) {
  return frame.handle_right > frame.handle_left && frame.handle_bottom > frame.handle_top;
}

}  // namespace

std::optional<StatusBarPaint> cross_fade_status_bar(const StatusBarPaint& collapsed, const StatusBarPaint& expanded,
                                                    float anim_value, bool anchored_right, std::uint32_t dpi) {
  // Tested before the clamp, which would let a NaN through; any value that is not finite shows the
  // collapsed end.
  const float t = std::isfinite(anim_value) ? std::clamp(anim_value, 0.0F, 1.0F) : 0.0F;
  const auto collapsed_width = static_cast<float>(collapsed.width);
  const auto expanded_width = static_cast<float>(expanded.width);
  const float exact = collapsed_width + (expanded_width - collapsed_width) * t;
  // From 40 to 200 pixels at 0.25 this gives 80; a picture is never narrower than 1. The height
  // does not move with t: it is the expanded frame's throughout.
  const auto width = static_cast<std::uint32_t>(std::max(1.0F, std::round(exact)));
  const std::uint32_t height = expanded.height;
  std::optional<Pixmap> layers = Pixmap::create(width, height);
  std::optional<Pixmap> clipped = Pixmap::create(width, height);
  std::optional<Mask> shape = Mask::create(width, height);
  if (!layers || !clipped || !shape) return std::nullopt;
  const auto at = [&](const StatusBarPaint& frame) {
    // Cast to int before subtracting, since the offset is negative for a frame wider than the
    // result: 80 - 200 puts the expanded picture at -120, its right edge on the new one.
    return anchored_right ? static_cast<int>(width) - static_cast<int>(frame.width) : 0;
  };
  draw_pixmap(*layers, at(expanded), 0, expanded.picture, t);
  draw_pixmap(*layers, at(collapsed), 0, collapsed.picture, 1.0F - t);
  // A dpi below 48 counts as 48, as in menu_scale.
  const float radius = backdrop_catalog().status_bar.corner_radius * static_cast<float>(std::max(dpi, 48U)) / 96.0F;
  if (const auto outline =
          rounded_rect_path(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height), radius)) {
    fill_mask(*shape, *outline, true);
  }
  draw_pixmap(*clipped, 0, 0, *layers, 1.0F, BlendMode::Source, FilterQuality::Nearest, {}, &*shape);

  StatusBarPaint frame{std::move(*clipped), expanded.items, 0.0F, 0.0F, 0.0F, 0.0F, width, height};
  // The same offset the expanded picture was drawn with, so the items and the handle stay on their
  // pixels. Only x values need it, as the height is the expanded frame's.
  const float shift = anchored_right ? static_cast<float>(width) - expanded_width : 0.0F;
  for (StatusItem& item : frame.items) item.x += shift;
  if (handle_valid(expanded)) {
    frame.handle_left = expanded.handle_left + shift;
    frame.handle_top = expanded.handle_top;
    frame.handle_right = expanded.handle_right + shift;
    frame.handle_bottom = expanded.handle_bottom;
  }
  return frame;
}

}  // namespace tavn
