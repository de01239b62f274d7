#pragma once
// The window procedure's side of an open confirmation dialog: key presses, the pointer, closing
// the window and the screen readers' button requests reach the dialog here, with the dialog laid
// out for the current client size, scale, fonts and text direction. None of them keeps the state.
#include <cstdint>
#include <optional>

#include "window/confirm_dialog_answers.h"
#include "window/confirm_dialog_layout.h"
#include "window/window_state.h"

namespace tavn::settings_window {

ConfirmDialogLayout state_dialog_layout(SettingsWindowState& state);

// WM_KEYDOWN: none without a dialog; with one, whether it changed (every key is taken).
std::optional<bool> dialog_key_down(std::uint32_t virtual_key);

// The first step of every left-button press, which also hides the keyboard focus ring.
enum class DialogPress : std::uint8_t { Missed = 0, Button = 1, NoDialog = 2 };
DialogPress press_confirm_dialog(std::int32_t x, std::int32_t y);

// WM_LBUTTONUP: none without a dialog; with one, whether one of its buttons had been pressed.
std::optional<bool> release_confirm_dialog(std::int32_t x, std::int32_t y);

// WM_MOUSEMOVE: outcome 2 without a dialog, else 1 when the hovered button changed and 0 when it
// did not; over_button while the pointer is over either button.
struct DialogHover {
  std::uint8_t outcome = 2;
  bool over_button = false;
  friend bool operator==(const DialogHover&, const DialogHover&) = default;
};
DialogHover hover_dialog_button(std::int32_t x, std::int32_t y);

// WM_CLOSE: an open dialog is refused and an open sheet closed, and the window stays; false
// when neither is open (or the state is held), and the window may go.
bool on_close_request();

// WM_APP+35: wparam the dialog's id, lparam the operation << 1 | the button. Not answered while
// the state is held elsewhere or without a dialog.
DialogRequestAnswer dialog_button_request(std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn::settings_window
