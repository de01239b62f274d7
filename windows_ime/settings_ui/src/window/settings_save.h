// SPDX-License-Identifier: Apache-2.0
#pragma once
// Saving a changed settings record from the window, and bringing the window in line with a record
// just saved or read anew.
#include <optional>
#include <string>

#include "settings/settings.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Normalises changed and saves what differs from the window's record onto settings.json as read
// under its lock now, so another writer's edit survives. None on success (the window then shows
// the record as written); else "msg.settings_save_failed" + "：" + the error, the window unchanged.
std::optional<std::string> save_settings(SettingsWindowState& state, Settings changed);

// Whether going from one record to the other changes what the pages are built from (interface
// language, offline mode, phrase order, English apps, shortcuts, Tibetan layout, key sound,
// onboarding), so that the page data is reloaded; any other change only needs a new layout.
bool settings_change_needs_reload(const Settings& before, const Settings& after);

// The record becomes the window's: the interface language and offline switch published
// process-wide, the palette rebuilt; a new interface language retires the text fields and queues
// the window's new title; then the page data reloaded and the pages rebuilt, or only a relayout.
void apply_saved_settings(SettingsWindowState& state, Settings settings);

}  // namespace tavn::settings_window
