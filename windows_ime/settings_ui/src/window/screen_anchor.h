// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a popup opens over the settings window: a laid-out rectangle in client pixels moved to the
// screen, as the running-apps and choice menus take it.
#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

// Each edge moved by the window's client origin on the screen, then cut toward zero with
// saturation (not a number gives 0). A window without an origin counts from (0, 0).
WindowRect client_rect_on_screen(WindowHandle window, const settings_layout::Rect& rect);

}  // namespace tavn::settings_window
