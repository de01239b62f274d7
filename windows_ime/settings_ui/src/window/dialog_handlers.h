// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window procedure's side of an open confirmation dialog: releases and the
// pointer's hover reach the dialog here, with the dialog laid out for the current client size,
// scale, fonts and text direction. None of them keeps the state.
#include <cstdint>
#include <optional>

#include "window/confirm_dialog_answers.h"
#include "window/confirm_dialog_layout.h"
#include "window/window_state.h"

namespace tavn::settings_window {

ConfirmDialogLayout state_dialog_layout(SettingsWindowState& state);

// WM_LBUTTONUP: none without a dialog; with one, whether one of its buttons had been pressed.
std::optional<bool> release_confirm_dialog(std::int32_t x, std::int32_t y);
// WM_CAPTURECHANGED: as a release that lands on no button, so that a press whose capture was lost
// can no longer answer.
std::optional<bool> drop_confirm_dialog_press();

// WM_MOUSEMOVE: outcome 2 without a dialog, else 1 when the hovered button changed and 0 when it
// did not; over_button while the pointer is over either button.
struct DialogHover {
  std::uint8_t outcome = 2;
  bool over_button = false;
  friend bool operator==(const DialogHover&, const DialogHover&) = default;
};
DialogHover hover_dialog_button(std::int32_t x, std::int32_t y);

}  // namespace tavn::settings_window
