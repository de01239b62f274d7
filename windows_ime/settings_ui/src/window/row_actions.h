// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a click on a row, an inline button, a button row or a text field's button means beyond a
// stored value: the fields it needs read and checked, then the window state changed at once, a
// pending action queued, a job started or a control request sent through a job, and the toast
// set from the outcome. Window thread only; it never waits for the network or the service.
#include "model/row_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// An action on the offline page also ends the service status request of the page-data load, so
// that the next usable offline record asks again.
void run_row_action(SettingsWindowState& state, const settings_model::RowAction& action);

}  // namespace tavn::settings_window
