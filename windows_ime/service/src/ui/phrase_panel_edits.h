// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase panel's edits of the phrase store: a phrase added from the clipboard's text, and the
// pin, unpin and delete of a row. Each decides on the store's current table while holding its
// write lock, writes phrases.tsv, publishes and wakes the sync worker; the rows are reloaded after.
#include "gfx/tool_panel_row.h"
#include "shared_state/ui_handle.h"
#include "ui/ui_state.h"

namespace tavn {

// A blank clipboard text, or one the store refuses (over 500 characters once trimmed), adds
// nothing. The new phrase sorts before every other and counts as just used. A failed save is
// reported as a failed panel change and the rows stay as they are.
void add_clipboard_phrase(UiState& state);

// pin, unpin or delete of the row, when the store still holds the phrase as the row shows it:
// else "常用语已删除" or "常用语已改变" is reported. The rows are reloaded, but for a broken store lock.
void change_phrase_row(UiState& state, const PhraseRow& row, RowActionKind action);

}  // namespace tavn
