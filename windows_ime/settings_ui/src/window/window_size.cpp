// SPDX-License-Identifier: Apache-2.0
#include "window/window_size.h"

#include <algorithm>

#include "platform/window_system/monitors.h"
#include "platform/window_system/window_frame.h"
#include "window/pixel_rounding.h"
#include "window/window_dpi.h"

namespace tavn::settings_window {
namespace {

constexpr double kClientWidthDip = 1000.0;
constexpr double kClientHeightDip = 720.0;

}  // namespace

std::int32_t scaled_pixels(double dip, double scale) { return std::max(saturated_round(dip * scale), 0); }

PixelSize initial_client_size(std::optional<std::uint32_t> screen_logpixels) {
  const std::uint32_t dpi = std::max(screen_logpixels.value_or(kBaseDpi), kBaseDpi);
  const double scale = static_cast<double>(dpi) / kBaseDpi;
  return {scaled_pixels(kClientWidthDip, scale), scaled_pixels(kClientHeightDip, scale)};
}

PixelSize window_size_around(PixelSize client, std::optional<WindowRect> adjusted) {
  if (!adjusted) return client;
  return {saturating_subtract(adjusted->right, adjusted->left), adjusted->bottom};
}

PixelSize initial_window_size() {
  const PixelSize client = initial_client_size(screen_logpixels());
  WindowRect rect{0, 0, client.width, client.height};
  const bool adjusted = adjust_window_rect_ex(rect, kWsOverlappedWindow, false, 0);
  return window_size_around(client, adjusted ? std::optional(rect) : std::nullopt);
}

}  // namespace tavn::settings_window
