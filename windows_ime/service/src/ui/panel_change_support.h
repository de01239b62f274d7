// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the list panels' store edits share: the settings they follow (the UI thread's copy), how a
// failed edit is told, and the selection held to the rows reloaded after an edit.
#include <cstdint>
#include <memory>
#include <string_view>

#include "settings/settings.h"
#include "ui/ui_state.h"

namespace tavn {

std::shared_ptr<const Settings> panel_settings(UiState& state);

// A WARN line with the error and, for the user, "msg.panel_change_failed" in the UI language for 3 s.
void report_panel_change_failure(UiState& state, std::string_view error);

// The last row when the selection is past it; 0 for no rows.
std::uint64_t clamped_selection(std::uint64_t selected, std::size_t rows);

// The clipboard rows as the history holds them now.
void reload_clip_rows(UiState& state);
// The phrase rows as the store holds them now, in the display order of the settings.
void reload_phrase_rows(UiState& state);

void request_panel_redraw(UiState& state);

}  // namespace tavn
