// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the tray menu's commands do once the host window takes their WM_COMMAND: switch the input
// language, set the traditional Mongolian encoding, hand a tool to the input session, open the
// translation window or the settings program, or end the service.
#include <cstdint>
#include <string_view>

#include "shared_state/ui_handle.h"
#include "ui/tray_menu.h"
#include "ui/ui_state.h"

namespace tavn {

// Followed by the error.
inline constexpr std::string_view kEncodingSaveFailedWarning = "切换传统蒙文编码档失败：";

// One command id of the tray menu (4096-4131, 8193-8202); any other id does nothing.
void run_menu_command(UiState& state, std::uint32_t id);

// Asks the current session to run the action, else whichever session owns the event queue, else
// opens the settings program with the two fallback arguments.
void invoke_session_action(UiHandle& ui, std::string_view id, std::string_view arg1, std::string_view arg2);

}  // namespace tavn
