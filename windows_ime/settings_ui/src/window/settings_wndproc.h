// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings main window's procedure: its own frame and caption buttons, painting by one
// rendered frame, the window state kept in step with size, DPI and activation, and the private
// messages of the program's threads, a second start and the service.
#include <cstdint>
#include <string_view>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_window {

inline constexpr std::string_view kSettingsWindowClass = "TavnTypeSettingsWindow";

std::intptr_t settings_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam);

// The frame messages (WM_NCCALCSIZE, WM_NCHITTEST, WM_NCACTIVATE, the non-client mouse, the
// caption-drawing messages and WM_SYSCOMMAND); none for a message that is not one of them.
std::optional<std::intptr_t> frame_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                           std::intptr_t lparam);

// Refresh: the page's text fields and tip popup brought in line, then the whole client repainted.
void refresh_window(WindowHandle window);
void repaint_window(WindowHandle window);

}  // namespace tavn::settings_window
