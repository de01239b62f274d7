// SPDX-License-Identifier: Apache-2.0
#pragma once
// Showing a popup without taking the focus from the application the user types in.
#include "platform/window_system/message_loop.h"

namespace tavn {

// When shown is false: SW_SHOWNOACTIVATE, then HWND_TOPMOST without moving, sizing or activating,
// and shown becomes true. When it is true already nothing happens: the record, not the window,
// decides, so the many repaints of a shown window change neither its visibility nor its z-order.
void show_no_activate(WindowHandle window, bool& shown);

}  // namespace tavn
