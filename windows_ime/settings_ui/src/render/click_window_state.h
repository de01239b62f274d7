// SPDX-License-Identifier: Apache-2.0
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

// What the picture asked for and the sample decided: its look and which pages it has.
struct SampleLook {
  Settings settings;
  bool offline_feature = false;
};

// A re-read of settings.json (a save, an offline status) takes the file's theme, interface language
// and welcome mark, and the client configuration's offline offer; the picture keeps the sample's
// (with_look_of for the look), the rest of the file applied.
void keep_look(settings_window::SettingsWindowState& state, const SampleLook& look);

}  // namespace tavn::settings_render
