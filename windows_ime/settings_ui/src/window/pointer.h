// SPDX-License-Identifier: Apache-2.0
#pragma once
// The mouse over the window's own controls: hover of the row tip icons, the cursor shape, a slider
// dragged with the button held, the hold-to-talk press, a press meant for a native text field, the
// press that activates the item under the pointer, and the application that was in front.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// True when the shown tip changed.
bool hover_tip_icon(SettingsWindowState& state, float x, float y);

struct PointerMove {
  bool changed = false;
  bool clickable = false;
  friend bool operator==(const PointerMove&, const PointerMove&) = default;
};
PointerMove on_pointer_move(SettingsWindowState& state, bool left_held, float x, float y);

// True when the press started a hold: the caller captures the mouse.
bool press_hold_to_talk(SettingsWindowState& state, float x, float y);

// The created native field of the text-field item under the point.
std::optional<WindowHandle> text_field_under_point(const SettingsWindowState& state, float x, float y);

// A press at (x, y) in the main window's client handed to the field as its own WM_LBUTTONDOWN, at
// the nearest point of its client area, so that the caret lands where the margin drawn around the
// field was clicked. Sends a message: the caller must not hold the state.
void forward_press_to_text_field(WindowHandle main_window, WindowHandle field, std::uintptr_t wparam,
                                 std::int32_t x, std::int32_t y);

struct ItemPress {
  bool changed = false;
  bool capture = false;
  friend bool operator==(const ItemPress&, const ItemPress&) = default;
};
ItemPress press_item_at(SettingsWindowState& state, float x, float y);

// The foreground window at WM_MOUSEACTIVATE becomes the application the user came from, unless it
// is the settings window itself (or there is none), which leaves the one remembered before.
void remember_foreground(SettingsWindowState& state, WindowHandle settings_window,
                         std::optional<WindowHandle> foreground);

}  // namespace tavn::settings_window
