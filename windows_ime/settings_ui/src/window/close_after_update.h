// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the window may close itself after an installed update: only on the about page with
// nothing the user could lose or is waiting for.
#include "window/window_state.h"

namespace tavn::settings_window {

// The about page shown and the window idle: no sheet, question, pending action, document, source
// picture, typed page text, translation shown or running, capture text or capture running,
// pairing code, files or action waiting for a sign-in, phrase being edited, no job running and no
// result queued.
bool can_close_after_update(const SettingsWindowState& state);

}  // namespace tavn::settings_window
