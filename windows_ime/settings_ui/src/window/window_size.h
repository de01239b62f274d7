// SPDX-License-Identifier: Apache-2.0
#pragma once
// The size the settings window is created at: 1000 × 720 DIP of client area at the screen's scale,
// with the system frame added at the sides and the bottom only, since the window draws its own
// caption in the client area.
#include <cstdint>
#include <optional>

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// round(dip × scale), halves away from zero, kept to 0..INT32_MAX; not a number gives 0.
std::int32_t scaled_pixels(double dip, double scale);

// The client size for the screen's LOGPIXELSX (none: its context could not be had), which is
// raised to 96 first.
PixelSize initial_client_size(std::optional<std::uint32_t> screen_logpixels);

// The window's size from its client size and AdjustWindowRectEx's rectangle around {0, 0, w, h}:
// the adjusted width, and the adjusted bottom as the height (no caption above the client area).
// None (the call failed): the client size itself.
PixelSize window_size_around(PixelSize client, std::optional<WindowRect> adjusted);

// The size the window is created at on this desktop: the screen's LOGPIXELSX and
// AdjustWindowRectEx for WS_OVERLAPPEDWINDOW without a menu or an extended style.
PixelSize initial_window_size();

}  // namespace tavn::settings_window
