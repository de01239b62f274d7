#pragma once
// Navigation targets: a page by name, the phrase editor for one phrase, and a sheet over the page.
#include <string_view>

#include "model/sheet_kind.h"
#include "phrase/phrase_entry.h"
#include "window/window_state.h"

namespace tavn::settings_window {

void open_settings_target(SettingsWindowState& state, std::string_view target);
void open_sheet(SettingsWindowState& state, settings_model::SheetKind kind);
void open_phrase_editor(SettingsWindowState& state, const PhraseEntry& entry);
void forget_phrase_edit(SettingsWindowState& state);

}  // namespace tavn::settings_window
