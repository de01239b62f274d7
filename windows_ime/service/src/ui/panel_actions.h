// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the list panels' buttons do to the stores: the header and footer buttons (close, add the
// clipboard text as a phrase, manage, clear the clipboard history) and the row actions (pin,
// unpin, edit, delete). Every change is written to its file first and the rows are reloaded from
// the store after it.
#include <cstdint>
#include <string_view>

#include "ui/panel_row.h"
#include "ui/ui_state.h"

namespace tavn {

inline constexpr std::string_view kPanelChangeFailedKey = "msg.panel_change_failed";
inline constexpr std::string_view kPhraseDeletedError = "常用语已删除";
inline constexpr std::string_view kPhraseChangedError = "常用语已改变";
inline constexpr std::string_view kClipChangedError = "剪贴板条目已改变";
inline constexpr std::string_view kPoisonedLockError = "poisoned lock: another task failed inside";

// button: a PanelButtonKind; anything above 5 closes the panel as the close button does.
void run_panel_header_action(UiState& state, std::uint8_t button);

// action: a RowActionKind. A clipboard row knows only delete.
void apply_row_action(UiState& state, const PanelRow& row, std::uint8_t action);

}  // namespace tavn
