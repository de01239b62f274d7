// SPDX-License-Identifier: Apache-2.0
#include "window/dialog_handlers.h"

#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Turns client coordinates into a button of the open confirmation dialog and feeds that button to
// the dialog's release or hover logic. The layout is computed anew for each hit test from the
// state's current values, so no stored rectangles can go stale. The three pointer handlers borrow
// the state themselves and return early when no dialog is open, before any layout is made.
std::uint8_t button_under(SettingsWindowState& state, std::int32_t x, std::int32_t y) {
  return dialog_button_at(state_dialog_layout(state), static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

// Requires an open dialog: confirm_dialog is dereferenced without a check.
ConfirmDialogLayout state_dialog_layout(SettingsWindowState& state) {
  return confirm_dialog_layout(*state.confirm_dialog, static_cast<float>(state.client_width),
                               static_cast<float>(state.client_height), state.scale, state.text_system,
                               state.layout.rtl);
}

std::optional<bool> release_confirm_dialog(std::int32_t x, std::int32_t y) {
  StateBorrow state = window_state_cell().borrow("release_confirm_dialog");
  if (!state || !state->confirm_dialog) return std::nullopt;
  const std::uint8_t under = button_under(*state.get(), x, y);
  return release_dialog_button(*state->confirm_dialog, under);
}

std::optional<bool> drop_confirm_dialog_press() {
  StateBorrow state = window_state_cell().borrow("drop_confirm_dialog_press");
  if (!state || !state->confirm_dialog) return std::nullopt;
  return release_dialog_button(*state->confirm_dialog, kNoDialogButton);
}

DialogHover hover_dialog_button(std::int32_t x, std::int32_t y) {
  StateBorrow state = window_state_cell().borrow("hover_dialog_button");
  if (!state || !state->confirm_dialog) return {};
  const std::uint8_t under = button_under(*state.get(), x, y);
  const bool changed = hover_dialog(*state->confirm_dialog, under);
  // Only 0 or 1 here, which keeps the default 2 for the early return.
  return {static_cast<std::uint8_t>(changed ? 1 : 0), under != kNoDialogButton};
}

}  // namespace tavn::settings_window
