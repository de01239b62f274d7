// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a navigation target takes the window: a page by its name or alias, the phrase editor for
// one phrase, or a sheet laid over the page shown, with the page beneath kept for its return.
#include <string_view>

#include "model/sheet_kind.h"
#include "phrase/phrase_entry.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Ignored while a sheet or a question is open. "edit-phrase:<id>" opens the phrase page and the
// phrase's edit sheet, or shows msg.phrase_not_found; anything else names a page (aliases
// allowed), which becomes current at its top; a name without a page changes nothing.
void open_settings_target(SettingsWindowState& state, std::string_view target);

// Lays the sheet over the page shown, keeping the page list, the page's shown values, position,
// scroll and focused row for close_sheet; nothing when a sheet is open or the kind names none.
void open_sheet(SettingsWindowState& state, settings_model::SheetKind kind);

// The edit sheet opened for the entry: its text and shortcut in the sheet's fields.
void open_phrase_editor(SettingsWindowState& state, const PhraseEntry& entry);

// No phrase is being edited: the edit fields' texts forgotten and the native fields retired.
void forget_phrase_edit(SettingsWindowState& state);

// Leaving the translate page: its late results dropped, its busy mark cleared and a running
// recording stopped.
void leave_translate_page(SettingsWindowState& state);

}  // namespace tavn::settings_window
