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
// the saved record); else "msg.settings_save_failed" + "：" + the error, the window unchanged.
std::optional<std::string> save_settings(SettingsWindowState& state, Settings changed);

// The record becomes the window's: the offline switch published, the palette rebuilt, the pages
// rebuilt and laid out.
void apply_saved_settings(SettingsWindowState& state, Settings settings);

}  // namespace tavn::settings_window
