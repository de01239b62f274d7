// SPDX-License-Identifier: Apache-2.0
#pragma once
// The list panels' row actions as invisible native buttons over the painted icons, so that screen
// readers find them: kept across repaints while their row, action and name stay, moved to the new
// icon, made for new ones and destroyed when their row or action goes.
#include <cstdint>
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"
#include "ui/panel_row.h"
#include "ui/ui_state.h"

namespace tavn {

// "<action label> · <row text>": the text's control characters made spaces, white space trimmed
// at both ends, and a text of 81 characters or more cut to 79 and "…".
std::string row_action_accessible_name(std::string_view label, std::string_view row_text);

// The catalog label of a row action kind: "row.pin", "row.unpin", "item.phrase.edit", "row.delete".
std::string_view row_action_label_key(std::uint8_t action);

// The host's buttons brought to the painted layout's row actions (client pixels), each with the
// panel's owner session recorded.
void sync_row_action_buttons(UiState& state, const ToolPanelLayout& layout, const UiTables& tables);

// The button whose window is the handle, if the host keeps one.
const CandidateButton* find_row_action_button(const UiState& state, WindowHandle window);

}  // namespace tavn
