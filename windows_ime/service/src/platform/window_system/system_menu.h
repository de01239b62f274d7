// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window menu, headless: DefWindowProcW's SC_KEYMENU with ' ' (Alt+Space) would open the
// window's system menu, and with 0 (Alt or F10 alone) would enter the menu mode with it selected.
// Nothing is shown; each becomes a record, in order, for a test to read.
#include <cstdint>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn {

enum class SystemMenuEntry : std::uint8_t {
  MenuShown,  // the system menu opened (SC_KEYMENU, ' ')
  MenuMode,   // the menu mode entered without opening it (SC_KEYMENU, 0)
};

struct SystemMenuRecord {
  WindowHandle window;
  SystemMenuEntry entry = SystemMenuEntry::MenuShown;
  friend bool operator==(const SystemMenuRecord&, const SystemMenuRecord&) = default;
};

std::vector<SystemMenuRecord> system_menu_records();
// The windows whose system menu was shown, in order.
std::vector<WindowHandle> system_menus_shown();
void clear_system_menu_records();

namespace window_system {
void record_system_menu(SystemMenuRecord record);
}  // namespace window_system

}  // namespace tavn
