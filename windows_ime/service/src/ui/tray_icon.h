// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host window's one notification-area icon: added at start-up with a tooltip in the interface
// language that settings.json names at that moment (it never follows a later change), removed at
// teardown. Its clicks come back to the host window as kUiTrayMessage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_system/message_loop.h"

namespace tavn {

class SettingsStore;

// The icon's uID.
inline constexpr std::uint32_t kTrayIconId = 1;
// The shell keeps at most this many UTF-16 units of a tip (128 with the terminating zero).
inline constexpr std::size_t kTrayTooltipUnits = 127;

// The text cut to at most 127 UTF-16 units on a character boundary: 126 when the 127th unit would
// be the first half of a surrogate pair. A byte that begins no UTF-8 sequence counts one unit.
std::string tray_tooltip_text(std::string_view utf8);

// Adds the icon: callback kUiTrayMessage, the executable's icon resource 101, else 1, else the
// system application icon, and the "tray.tooltip" text in the interface language read afresh
// from the data folder's settings.json. A file that cannot be read is logged at WARN with its
// error and the default settings (the system's interface language) name the language. The
// store's log receives what the reader notes about single members. True when the shell took it.
bool add_tray_icon(WindowHandle host, SettingsStore* store);

// Deletes the icon (NIM_DELETE, uID 1); nothing when there is none.
void remove_tray_icon(WindowHandle host);

}  // namespace tavn
