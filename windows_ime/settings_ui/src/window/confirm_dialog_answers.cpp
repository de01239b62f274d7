// SPDX-License-Identifier: Apache-2.0
#include "window/confirm_dialog_answers.h"

#include <utility>

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {
namespace {

// Turns keys, pointer events and screen reader requests into changes of one ConfirmDialog record,
// without touching the window or its state. Setting the result is the last step: after it no
// function here changes the result or the focus, though hovering and clearing the pressed button
// still work. A click takes two calls, a press that remembers the button and a release that
// answers only over the same one.
bool set_result(ConfirmDialog& dialog, std::uint8_t button) {
  dialog.result = button;
  return true;
}

// exchange hands back the old value, so a pointer moving within one button reports no change.
bool set_field(std::uint8_t& field, std::uint8_t value) { return std::exchange(field, value) != value; }

}  // namespace

bool answer_key(ConfirmDialog& dialog, std::uint32_t virtual_key) {
  if (!dialog.pending()) return false;
  switch (virtual_key) {
    case kVkTab:
    case kVkLeft:
    case kVkRight:
      dialog.focused_button = dialog.focused_button == kCancelButton ? kConfirmButton : kCancelButton;
      return true;
    case kVkReturn:
    case kVkSpace: return set_result(dialog, dialog.focused_button);
    case kVkEscape: return set_result(dialog, kCancelButton);
    default: return false;
  }
}

bool answer_close(ConfirmDialog& dialog) { return dialog.pending() && set_result(dialog, kCancelButton); }

bool press_dialog_button(ConfirmDialog& dialog, std::uint8_t under) {
  if (!dialog.pending() || under == kNoDialogButton) return false;
  dialog.pressed_button = under;
  dialog.focused_button = under;
  return true;
}

bool release_dialog_button(ConfirmDialog& dialog, std::uint8_t under) {
  // Cleared before any test, so a release elsewhere also ends the press. Pressing Cancel and
  // letting go over the confirming button leaves the result pending and returns true.
  const std::uint8_t pressed = std::exchange(dialog.pressed_button, kNoDialogButton);
  if (pressed == kNoDialogButton) return false;
  if (dialog.pending() && under == pressed) dialog.result = pressed;
  return true;
}

bool hover_dialog(ConfirmDialog& dialog, std::uint8_t under) { return set_field(dialog.hovered_button, under); }

DialogRequestAnswer answer_button_request(ConfirmDialog& dialog, std::uint64_t id, std::uint64_t operation,
                                          std::uint8_t button) {
  // The bound on button also keeps out kNoDialogButton, whose 2 stored as a result would read as
  // still pending.
  if (dialog.id != id || !dialog.pending() || button > kConfirmButton) return {};
  switch (static_cast<DialogOperation>(operation)) {
    case DialogOperation::Invoke:
      dialog.focused_button = button;
      dialog.result = button;
      return {true, 1};
    case DialogOperation::Focus: dialog.focused_button = button; return {true, 1};
    case DialogOperation::Query: return {true, dialog.focused_button == button ? 3 : 1};
  }
  // Reached by an unknown number: the enum's fixed underlying type lets the cast carry any 64-bit
  // value.
  return {};
}

}  // namespace tavn::settings_window
