// SPDX-License-Identifier: Apache-2.0
#pragma once
// The popup of the row tip shown, by the keyboard focus or the pointer: its tip text beside the
// row's tip icon while the row is wholly in view and no confirmation dialog is open.
#include <cstdint>
#include <optional>
#include <string>

#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "window/window_state.h"

namespace tavn::settings_window {

struct RowTip {
  std::string text;
  settings_layout::Rect rect;  // client pixels
  std::uint32_t dpi = 96;
  friend bool operator==(const RowTip&, const RowTip&) = default;
};

// None when no tip is shown, a dialog is open, the row is not wholly inside the viewport or has
// no tip text. At the row's tip icon, else at the row.
std::optional<RowTip> row_tooltip(const SettingsWindowState& state);

// The DPI scale × 96, rounded, saturating at the ends of u32.
std::uint32_t tooltip_dpi(float scale);

// Brings the popup in line with the tip shown: shown there, or hidden; the thread's popup goes
// with the thread.
void update_row_tooltip(WindowHandle window);

// The popup hidden whatever tip the state shows (the window went to the background); the text of
// the popup while it is shown or pending, else none.
void hide_row_tooltip();
std::optional<std::string> row_tooltip_text();

}  // namespace tavn::settings_window
