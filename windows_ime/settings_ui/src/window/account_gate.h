// SPDX-License-Identifier: Apache-2.0
#pragma once
// Actions that need a login: run at once while one is stored, else kept until the sign-in that
// the opened sign-in sheet asks for.
#include "window/window_state.h"

namespace tavn::settings_window {

// With a stored login (load_account_session), request joins the pending actions; without one it
// becomes the pending sign-in action (replacing an earlier one) and the sign-in sheet opens.
void set_account_state(SettingsWindowState& state, PendingAction request);

}  // namespace tavn::settings_window
