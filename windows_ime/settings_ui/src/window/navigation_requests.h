// SPDX-License-Identifier: Apache-2.0
#pragma once
// Requests from outside the window and the window's geometry: a target or page a second start
// hands over, the minimum height the current layout needs, and the move to the rectangle the
// system suggests after a DPI change.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_window {

// Both do nothing while there is no state.
void open_forwarded_target(std::string_view text);
void open_page_by_name(std::string_view page);

// The current layout's minimum height in pixels; none while the state is absent or held.
std::optional<float> current_layout_minimum_height();

// SetWindowPos without activating or changing the z-order; a failure is not reported.
void move_window_to(WindowHandle window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

}  // namespace tavn::settings_window
