// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window does with the account's job results. SignInStep ends a send or sign-in and may
// start the resend countdown; AccountChanged follows a sign-in or sign-out: the sheet closed, the
// settings, page data and the account's jobs all afresh; ProfileLoaded counts only while its
// request is the latest, its API base the current one and account.bin still holds its token.
#include "window/job_drain.h"

namespace tavn::settings_window {

EventUse on_sign_in_step(SettingsWindowState& state, JobEvent& event);
EventUse on_account_changed(SettingsWindowState& state, JobEvent& event);
EventUse on_profile_loaded(SettingsWindowState& state, JobEvent& event);

// The three handlers registered with the drain, and start_profile_job in the page's job slot.
void install_account_handlers();

}  // namespace tavn::settings_window
