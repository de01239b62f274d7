// SPDX-License-Identifier: Apache-2.0
#include "window/account_starters.h"

#include <utility>

#include "control/account_jobs.h"
#include "control/account_session.h"
#include "window/account_reload.h"
#include "window/job_starter.h"
#include "window/page_data_reload.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

JobEvent sign_in_failure(std::string text) { return JobEvent{std::move(text), ev::SignInStep{}}; }
JobEvent account_failure(std::string text) { return JobEvent{std::move(text), ev::AccountChanged{}}; }

}  // namespace

void start_send_sms_code_job(const SettingsWindowState& state, std::string phone) {
  settings_control::SendCodeInputs inputs{state.settings.api_base_url, std::move(phone)};
  start_single_event_job([inputs = std::move(inputs)] { return settings_control::send_sms_code(inputs); },
                         sign_in_failure);
}

void start_sign_in_job(const SettingsWindowState& state, std::string phone, std::string code) {
  settings_control::VerifyCodeInputs inputs{state.settings.api_base_url, std::move(phone), std::move(code)};
  start_single_event_job([inputs = std::move(inputs)] { return settings_control::verify_sms_code(inputs); },
                         sign_in_failure);
}

void start_sign_out_job(const SettingsWindowState& state) {
  settings_control::SignOutInputs inputs{state.settings.api_base_url,
                                         localized_text(state_ui_tables(state), "msg.logout_ok")};
  start_single_event_job([inputs = std::move(inputs)] { return settings_control::sign_out(inputs); },
                         account_failure);
}

void start_profile_job(SettingsWindowState& state) {
  std::optional<std::string> token = settings_control::load_account_state(kWindowAccountWait);
  if (!token) {
    reload_page_data(state);
    return;
  }
  if (state.settings.offline_mode) return;
  settings_control::ProfileInputs inputs{state.settings.api_base_url, std::move(*token), ++state.jobs.profile_request};
  JobFailure failure = [inputs](std::string text) {
    return JobEvent{std::string(), ev::ProfileLoaded{.api_base = inputs.api_base,
                                                     .access_token = inputs.access_token,
                                                     .profile = std::unexpected(ApiError{
                                                         ApiError::Kind::InvalidResponse, std::move(text), 0}),
                                                     .request = inputs.request}};
  };
  start_single_event_job([inputs = std::move(inputs)] { return settings_control::profile_job(inputs); },
                         std::move(failure));
}

}  // namespace tavn::settings_window
