// SPDX-License-Identifier: Apache-2.0
#include "window/shortcut_recorder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "model/row_value.h"
#include "platform/window_system/window_input.h"
#include "shell/row_values.h"
#include "shell/shortcut_rules.h"
#include "shortcut/shortcut.h"
#include "text_catalog/ui_strings.h"
#include "window/activation.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Shift, Ctrl, Alt, both Windows keys and the left and right Shift, Ctrl and Alt: pressed alone,
// the user is still building the combination.
constexpr std::array<std::uint32_t, 11> kModifierKeys = {0x10, 0x11, 0x12, 0x5B, 0x5C, 0xA0,
                                                         0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

bool held(std::uint32_t virtual_key) { return get_key_state(virtual_key) < 0; }

void show_toast(SettingsWindowState& state, std::string_view key) {
  state.toast_text = localized_text(state_ui_tables(state), key);
}

}  // namespace

std::string shortcut_value(std::uint32_t virtual_key, std::uint32_t modifiers) {
  return shortcut_text(Shortcut{virtual_key, modifiers});
}

std::uint32_t held_shortcut_modifiers() {
  std::uint32_t modifiers = 0;
  if (held(kVkControl)) modifiers |= kShortcutCtrl;
  if (held(kVkMenu)) modifiers |= kShortcutAlt;
  if (held(kVkShift)) modifiers |= kShortcutShift;
  if (held(kVkLWin) || held(kVkRWin)) modifiers |= kShortcutWin;
  return modifiers;
}

bool record_shortcut_key(SettingsWindowState& state, std::uint32_t virtual_key) {
  if (!state.recording_row) return false;
  if (std::ranges::find(kModifierKeys, virtual_key) != kModifierKeys.end()) return true;
  const std::uint32_t modifiers = held_shortcut_modifiers();
  // Esc gives up whatever else is held, except Alt: Alt+Esc is the system's window switch, which
  // the user is told belongs to the system rather than silently losing the recording.
  if (virtual_key == kVkEscape && (modifiers & kShortcutAlt) == 0) {
    state.recording_row.reset();
    return true;
  }
  const std::optional<std::size_t> action = settings_shell::shortcut_row_action(*state.recording_row);
  if (!action) return false;
  if (state.settings.shortcuts.at(*action) == Shortcut{virtual_key, modifiers}) {
    state.recording_row.reset();
    return true;
  }
  // Checked on a copy: only a save changes the window's settings.
  Shortcuts candidate = state.settings.shortcuts;
  const std::uint8_t answer = settings_shell::assign_shortcut(candidate, *action, virtual_key, modifiers);
  if (answer != settings_shell::kShortcutStored) {
    show_toast(state, answer == settings_shell::kShortcutTaken ? "msg.key.reserved_by_system" : "msg.key.invalid");
    return true;
  }
  // The row id is the state's own text, which the save may rebuild around it.
  const std::string row_id = *state.recording_row;
  RowValueResult result =
      apply_row_value(state, row_id, settings_model::RowValue::text(shortcut_value(virtual_key, modifiers)));
  if (result.toast) {
    state.toast_text = std::move(*result.toast);
  } else if (!result.changed) {
    // A key the stored text form cannot name was not saved; saying so beats a false "Saved".
    show_toast(state, "msg.key.invalid");
  } else {
    state.recording_row.reset();
    show_toast(state, "msg.saved");
  }
  relayout(state);
  return true;
}

bool record_shortcut_key(std::uint32_t virtual_key) {
  StateBorrow state = window_state_cell().borrow("record_shortcut_key");
  if (!state) return false;
  return record_shortcut_key(*state.get(), virtual_key);
}

}  // namespace tavn::settings_window
