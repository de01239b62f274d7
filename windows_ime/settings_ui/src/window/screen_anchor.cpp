// SPDX-License-Identifier: Apache-2.0
#include "window/screen_anchor.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/window_system/window_geometry.h"

namespace tavn::settings_window {
namespace {

// A float as an integer toward zero, saturated; not a number gives 0.
std::int32_t saturated_truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::int32_t on_screen(std::int32_t origin, float v) {
  const double sum = static_cast<double>(origin) + static_cast<double>(v);
  return saturated_truncate(static_cast<float>(sum));
}

}  // namespace

WindowRect client_rect_on_screen(WindowHandle window, const settings_layout::Rect& rect) {
  const WindowPoint origin = client_to_screen(window, WindowPoint{0, 0}).value_or(WindowPoint{});
  return WindowRect{on_screen(origin.x, rect.x), on_screen(origin.y, rect.y), on_screen(origin.x, rect.x + rect.width),
                    on_screen(origin.y, rect.y + rect.height)};
}

}  // namespace tavn::settings_window
