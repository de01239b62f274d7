// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every way of operating a control of the settings window ends here: a press, Enter or Space on
// the focused item, an arrow between options and a screen reader's invoke all activate the item
// under a client point. Changes to the settings record are saved at once; the values the window
// keeps itself (typed texts, chosen options, lists it loaded) are read beside the record's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/page_model.h"
#include "model/row_value.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// What the window tells the translate page's hold-to-talk row to do when its button is held.
inline constexpr std::string_view kHoldToTalkRow = "tr.mic";

// Performs what the item under (x, y) stands for. True when something was handled: the caller
// then runs the pending actions, recreates the text fields and repaints.
bool on_setting_changed(SettingsWindowState& state, float x, float y);

struct RowValueResult {
  std::optional<std::string> toast;
  bool changed = false;
  friend bool operator==(const RowValueResult&, const RowValueResult&) = default;
};

// Writes the value into a copy of the settings and saves it through the settings file's
// transaction; the window's settings change only when the save succeeded.
RowValueResult apply_row_value(SettingsWindowState& state, std::string_view row_id,
                               const settings_model::RowValue& value);

// The row's value as the window shows it: its own texts, choices and lists, else the record's.
settings_model::RowValue window_row_value(const SettingsWindowState& state, std::string_view row_id);

// The slider value at pointer x on a track of that left edge and width.
std::int64_t slider_value_at(float track_x, float track_width, float pointer_x, std::int64_t minimum,
                             std::int64_t maximum, std::int64_t step);

// The value of the slider row of the current page under pointer x, on its laid-out track (mirrored
// in a right-to-left layout; a missing track gives the minimum). None when the row is no slider.
std::optional<std::int64_t> slider_value_for_pointer(const SettingsWindowState& state, std::uint64_t row,
                                                     float pointer_x);

// A switch whose stored value is a text (a shortcut's) turns on exactly from "Off".
bool switch_text_turns_on(std::string_view text);

// Any character of U+1800..U+18AF.
bool contains_mongolian_script(std::string_view text);

// The row of the current page (or open sheet) at that index, or null.
const settings_model::PageRow* current_row(const SettingsWindowState& state, std::uint64_t row);

// Stops a running hold-to-talk capture: its worker sees the cancel flag.
void cancel_press_and_hold(SettingsWindowState& state);

}  // namespace tavn::settings_window
