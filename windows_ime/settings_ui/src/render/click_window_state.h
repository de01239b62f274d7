#pragma once
// The window state of --render-page --click kept as the window's own would be between clicks: its
// sign-in files noted as read when it opened, and the run's look kept over settings.json re-read.
#include "settings/settings.h"
#include "window/window_state.h"

namespace tavn::settings_render {

// account.bin's stamp and identity as the window reads them when it opens, the page data left as
// the run gave it: a click's answer is then not taken for a sign-in made meanwhile, which would
// drop it together with the page's offline status. Nothing without account.bin.
void note_account_files(settings_window::SettingsWindowState& state);

// A re-read of settings.json (an offline status brings one) takes the file's theme and interface
// language; the picture keeps look's (with_look_of), the rest of the file applied.
void keep_look(settings_window::SettingsWindowState& state, const Settings& look);

}  // namespace tavn::settings_render
