// SPDX-License-Identifier: Apache-2.0
#pragma once
// Releasing a window state at the window's end: what it holds outside the process's heap goes in
// a fixed order (the text fields' font and brush, the drop-target registration, the queued
// actions unrun, the running voice capture told to stop), the rest with the members.
#include "window/pending_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// Releases the record in place; the caller then empties the slot that held it.
void window_state_teardown(SettingsWindowState& state);

// Releases one queued action without running it.
void job_slots_drop(PendingAction action);

}  // namespace tavn::settings_window
