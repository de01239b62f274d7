// SPDX-License-Identifier: Apache-2.0
#pragma once
// WM_NCHITTEST of a window that draws its own title bar: the client area reaches the window's top
// edge, so the top resize band, the caption and the caption buttons are found here; the left,
// right and bottom frame stay the system's.
#include <cstdint>
#include <optional>

#include "layout/page_layout.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

// The thickness of the top resize band: the bottom frame's, window bottom minus the client
// bottom on the screen; 0 when either is unknown, never negative.
std::int32_t top_resize_band(std::optional<std::int32_t> window_bottom,
                             std::optional<std::int32_t> client_bottom_on_screen);

// The hit code of a point in client coordinates, or none for a point outside the client
// rectangle, which the default procedure answers. Without a layout (no window state) the area
// below the band is client.
std::optional<std::intptr_t> nc_hit_test(WindowPoint point, const WindowRect& client, std::int32_t band,
                                         bool maximized, const settings_layout::PageLayout* layout);

}  // namespace tavn::settings_window
