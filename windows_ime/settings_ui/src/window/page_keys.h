// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page's own keys: those of an open confirmation dialog, and the keys that scroll the page.
#include <cstdint>
#include <optional>

#include "window/window_state.h"

namespace tavn::settings_window {

// What dialog_key did with a key.
enum class DialogKeyOutcome : std::uint8_t { Ignored = 0, Used = 1, NoDialog = 2 };

// WM_KEYDOWN with a confirmation dialog open: Tab, Left and Right switch its focused button, Enter
// and Space answer with it, Esc answers Cancel; every other key is swallowed. NoDialog without a
// dialog (or without a window state), so that the page's keys may have it.
DialogKeyOutcome dialog_key(std::uint32_t virtual_key);

// The offset a page key scrolls to, from offset within a viewport over content at that scale:
// Page Up/Down by the viewport less one step (at least one step), End, Home, Up/Down one step of
// 60 DIP. None for any other key and for a move of less than half a pixel.
std::optional<float> scroll_key_offset(std::uint32_t virtual_key, float offset, float viewport, float content,
                                       float scale);

// Scrolls the page by the key; on a move the row tip goes and the layout follows. True when the
// page moved: the caller recreates the text fields, brings the tip in line and repaints.
bool scroll_key(SettingsWindowState& state, std::uint32_t virtual_key);

}  // namespace tavn::settings_window
