// SPDX-License-Identifier: Apache-2.0
#pragma once
// Recording an action's hot key on the shortcut page: while a row records, every key press comes
// here first; the held modifiers and the key become a combination, which is refused with the words
// for why, or saved into settings.json at once.
#include <cstdint>
#include <string>

#include "window/window_state.h"

namespace tavn::settings_window {

// The combination in the text form the shortcut rows store.
std::string shortcut_value(std::uint32_t virtual_key, std::uint32_t modifiers);

// The modifier set of the keys held now: Shift 1, Ctrl 2, Alt 4, either Windows key 16.
std::uint32_t held_shortcut_modifiers();

// One key pressed while recording, the modifiers read as the user holds them. True when the key
// was taken (the caller repaints); false when nothing records or the recorded row is no action's.
bool record_shortcut_key(SettingsWindowState& state, std::uint32_t virtual_key);

// The same on the window's state; false when there is none.
bool record_shortcut_key(std::uint32_t virtual_key);

}  // namespace tavn::settings_window
