// SPDX-License-Identifier: Apache-2.0
#pragma once
// The starters of the account's jobs: each copies its inputs from the window's state on the
// window thread and starts the job, which ends in SignInStep, AccountChanged or ProfileLoaded.
// The row actions that call the first three set the sign-in busy flag (page_data.account_busy)
// before a send or a sign-in, and check the phone number and code first.
#include <string>

#include "window/window_state.h"

namespace tavn::settings_window {

// send_sms_code with the API base and the number as typed.
void start_send_sms_code_job(const SettingsWindowState& state, std::string phone);

// verify_sms_code with the API base, the number and the code as typed.
void start_sign_in_job(const SettingsWindowState& state, std::string phone, std::string code);

// sign_out with the API base and msg.logout_ok in the interface language.
void start_sign_out_job(const SettingsWindowState& state);

// Without a usable token: the page data reloaded, no job. In offline mode: nothing. Otherwise
// the next profile request number and profile_job with the token.
void start_profile_job(SettingsWindowState& state);

}  // namespace tavn::settings_window
