// SPDX-License-Identifier: Apache-2.0
#include "window/nc_hit_test.h"

#include <algorithm>

#include "layout/hit_testing.h"
#include "window/caption_buttons.h"

namespace tavn::settings_window {

std::int32_t top_resize_band(std::optional<std::int32_t> window_bottom,
                             std::optional<std::int32_t> client_bottom_on_screen) {
  if (!window_bottom || !client_bottom_on_screen) return 0;
  const std::int64_t band = std::int64_t{*window_bottom} - *client_bottom_on_screen;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(band, 0, INT32_MAX));
}

std::optional<std::intptr_t> nc_hit_test(WindowPoint point, const WindowRect& client, std::int32_t band,
                                         bool maximized, const settings_layout::PageLayout* layout) {
  if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom) return std::nullopt;
  if (!maximized && point.y < band) {
    if (point.x < band) return kHtTopLeft;
    if (point.x >= client.right - band) return kHtTopRight;
    return kHtTop;
  }
  if (layout == nullptr) return kHtClient;
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  if (const auto button = caption_hit_code(caption_button_at(layout->caption_buttons, x, y))) return *button;
  return settings_layout::caption_hit_test(*layout, x, y) ? kHtCaption : kHtClient;
}

}  // namespace tavn::settings_window
