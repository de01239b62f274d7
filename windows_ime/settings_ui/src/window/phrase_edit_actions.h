// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase list changed from the settings window: the add and edit sheets' saves, a row's pin
// button and a row moved by key or by drag, each one change of phrases.tsv as the file holds it
// at that moment, under its lock from the read to the rename, so that a phrase the service wrote
// meanwhile stays. Also the English-apps sheet's two result texts. Window thread only.
#include <string>
#include <string_view>

#include "data_files/wall_clock.h"
#include "ime_core/base/result.h"
#include "phrase/phrase_file.h"
#include "text_catalog/ui_strings.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The change applied to phrases.tsv. Written: the page data read again, the page rebuilt, and
// "msg.saved". A change that found nothing to do writes nothing and gives an empty text. Failed
// (also for a file that cannot be read or is not UTF-8, which keeps its bytes): the store's text
// "写短语库失败：…", and the page shows what it showed.
Result<std::string> save_phrases_and_refresh(SettingsWindowState& state, const PhraseEdit& edit,
                                             const UiTables& texts);

// The add sheet's Save: "ux.txt.phrase_text" and "ux.txt.phrase_code" become a new phrase, first
// in the list and the most recently used as of clock. Only once it is written are the two fields
// emptied and the native fields retired: a refused value ("msg.phrase_invalid") or a failed write
// keeps what was typed.
Result<std::string> add_phrase(SettingsWindowState& state, const UiTables& texts,
                               const WallClock& clock = system_wall_clock());

// The edit sheet's Save: the edited phrase takes "ux.txt.phrase_edit_text" and
// "ux.txt.phrase_edit_code", keeping its place, pin and last use. "msg.phrase_not_found" without an
// edited phrase; "msg.phrase_invalid" for a phrase no longer there or refused values. The edit
// ends only after the save, so a failed write keeps the sheet's texts.
Result<std::string> save_edited_phrase(SettingsWindowState& state, const UiTables& texts);

// A row's pin or unpin button: the phrase of that id flipped. An empty text when it is gone.
Result<std::string> toggle_phrase_pin(SettingsWindowState& state, std::string_view id, const UiTables& texts);

// A phrase row moved before or after another (a key step: the neighbour, after for a step down;
// a drag: the row it is dropped on). An empty text and nothing written while the list is ordered
// by use, and for a move that changes nothing (see move_phrase_entry); the callers show only an
// error.
Result<std::string> move_phrase(SettingsWindowState& state, std::string_view source_id, std::string_view target_id,
                                bool after);

// The English-apps sheet after a program was added: its field emptied, the native fields retired,
// and "msg.saved".
Result<std::string> finish_app_name_sheet(SettingsWindowState& state, const UiTables& texts);
// After a program was removed from that list: "msg.cleared".
Result<std::string> app_removed_message(const UiTables& texts);

}  // namespace tavn::settings_window
