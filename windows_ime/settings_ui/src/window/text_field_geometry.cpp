// SPDX-License-Identifier: Apache-2.0
// Where a native field sits inside its drawn box, how much of it the page body lets show, and the
// sizes that follow the scale.
#include <algorithm>

#include "window/pixel_rounding.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

std::int32_t scaled(double dip, float scale) { return saturated_round(dip * scale); }

std::int32_t floor_whole(double v) { return -saturated_ceil(-v); }

}  // namespace

FieldBox text_field_box(const settings_layout::Rect& item, float scale, bool multiline) {
  // The margin keeps the caret and text off the rounded edge the painter draws.
  const std::int32_t inset_x = scaled(10, scale);
  double top = 0;
  double height = 0;
  if (multiline) {
    const std::int32_t inset_y = scaled(7, scale);
    top = inset_y;
    height = static_cast<double>(item.height) - 2.0 * inset_y;
  } else {
    // One line of text, centred in the box.
    height = std::min<double>(scaled(18, scale), item.height);
    top = saturated_round((static_cast<double>(item.height) - height) / 2.0);
  }
  FieldBox box;
  box.x = saturated_round(static_cast<double>(item.x) + inset_x);
  box.width = std::max(saturated_round(static_cast<double>(item.width) - 2.0 * inset_x), 1);
  box.y = saturated_round(static_cast<double>(item.y) + top);
  box.height = std::max(saturated_round(height), 1);
  return box;
}

std::optional<FieldClip> text_field_clip(const FieldBox& box, float viewport_top, float viewport_height) {
  const double view_top = viewport_top;
  const std::int32_t top = std::max(saturated_ceil(view_top - box.y), 0);
  const std::int32_t bottom = std::min(box.height, std::max(floor_whole(view_top + viewport_height - box.y), 0));
  if (top > 0 || bottom < box.height) return FieldClip{top, bottom};
  return std::nullopt;
}

bool text_field_in_view(const settings_layout::Rect& item, const settings_layout::Rect& viewport) {
  return item.y < viewport.y + viewport.height && viewport.y < item.bottom();
}

std::int32_t text_field_font_height(float scale) { return -scaled(13, scale); }

std::int32_t text_field_wheel_lines(std::int32_t wheel_delta) {
  const std::int32_t lines = saturated_round(-3.0 * wheel_delta / 120.0);
  if (lines != 0 || wheel_delta == 0) return lines;
  return wheel_delta > 0 ? -1 : 1;
}

}  // namespace tavn::settings_window
