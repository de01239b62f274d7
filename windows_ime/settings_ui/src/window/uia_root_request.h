// SPDX-License-Identifier: Apache-2.0
#pragma once
// WM_GETOBJECT: UI Automation asks the window for its root.
#include <cstdint>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_window {

// For the UI Automation root id: a root over the accessibility list of this moment, with the
// dialog then open; 0 for it to go on to the default handling when the root cannot be made. Other
// object ids: DefWindowProcW.
std::intptr_t on_get_object(WindowHandle window, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn::settings_window
