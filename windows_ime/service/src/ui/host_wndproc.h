// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host window's procedure: other threads' private messages become repaints and profile
// actions, the tray icon opens its menu, menu and HUD button commands run, the mouse acts on the
// candidate list and the HUD, and WM_DESTROY tears the UI state down.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "ui/ui_state.h"

namespace tavn {

std::intptr_t ui_host_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

// The state the window owns, or none (before start-up stored it, after teardown freed it).
UiState* host_ui_state(WindowHandle window);

// WM_DESTROY's teardown, in order: tray icon, HUD, links, fonts and panel, the status bar and the
// tooltip, the accessible buttons, the clipboard listener, then the state itself.
void tear_down_ui_state(WindowHandle window);

}  // namespace tavn
