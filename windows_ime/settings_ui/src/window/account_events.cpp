// SPDX-License-Identifier: Apache-2.0
#include "window/account_events.h"

#include <filesystem>
#include <utility>
#include <variant>

#include "account/account_file.h"
#include "control/account_session.h"
#include "settings_file/data_file_paths.h"
#include "settings_file/settings_transaction.h"
#include "window/account_gate.h"
#include "window/account_reload.h"
#include "window/account_starters.h"
#include "window/file_drop.h"
#include "window/page_data_reload.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/resend_countdown.h"
#include "window/row_action_jobs.h"
#include "window/settings_save.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

constexpr std::string_view kPhoneField = "ux.txt.login_phone";
constexpr std::string_view kCodeField = "ux.txt.login_code";

// What the page data holds of the account that signed in or out.
void forget_account_data(settings_model::PageData& data) {
  data.devices.clear();
  data.sync_devices_available.reset();
  data.sync_clipboard_available = false;
  data.sync_lexicon_available = false;
  data.sync_phrases_available = false;
  data.backups.reset();
  data.backup_history.reset();
  data.pairing_code.clear();
}

void forget_sign_in_form(SettingsWindowState& state) {
  state.page_data.account_busy = false;
  stop_resend_countdown(state);
  state.page_data.phone_valid = false;
  state.page_data.code_valid = false;
  for (const std::string_view field : {kPhoneField, kCodeField}) {
    if (const auto typed = state.text_values.find(field); typed != state.text_values.end()) {
      state.text_values.erase(typed);
    }
  }
}

bool sign_in_sheet_open(const SettingsWindowState& state) {
  return state.active_sheet && state.active_sheet->kind == settings_model::SheetKind::Login;
}

bool stored_token_is(std::string_view token) {
  const std::optional<AccountRecord> stored = load_account(settings_file::account_bin_path(), kWindowAccountWait);
  return stored && stored->access_token == token;
}

}  // namespace

EventUse on_sign_in_step(SettingsWindowState& state, JobEvent& event) {
  const auto& step = std::get<ev::SignInStep>(event.payload);
  state.page_data.account_busy = false;
  if (step.sent) start_resend_countdown(state, step.resend_after_secs);
  rebuild_sign_in_rows(state);
  return EventUse::applied;
}

EventUse on_account_changed(SettingsWindowState& state, JobEvent&) {
  std::optional<PendingAction> waiting = std::exchange(state.pending_sign_in_action, std::nullopt);
  // Taken out before the sheet closes, which discards them.
  std::vector<std::filesystem::path> waiting_files = std::exchange(state.pending_batch_ocr_files, {});
  if (sign_in_sheet_open(state)) (void)close_sheet(state);
  forget_sign_in_form(state);
  state.toast_text.clear();
  apply_saved_settings(state, settings_file::read_settings_locked(state.settings_path));
  reload_page_data(state);
  forget_account_data(state.page_data);
  state.sync_ws_available = false;
  refresh_page(state);
  start_page_jobs(state);
  // What asked for the sign-in goes on now that there is a login; signed out it is dropped.
  const std::optional<std::uint64_t> account = settings_control::load_account_session(kWindowAccountWait);
  if (account && !waiting_files.empty()) file_drop_jobs().batch_import(std::move(waiting_files), *account);
  if (waiting && account) set_account_state(state, std::move(*waiting));
  return EventUse::applied;
}

EventUse on_profile_loaded(SettingsWindowState& state, JobEvent& event) {
  auto& loaded = std::get<ev::ProfileLoaded>(event.payload);
  if (loaded.request != state.jobs.profile_request || loaded.api_base != state.settings.api_base_url ||
      !stored_token_is(loaded.access_token)) {
    return EventUse::dropped;
  }
  const UiTables texts = state_ui_tables(state);
  if (!loaded.profile) {
    if (loaded.profile.error().kind == ApiError::Kind::SignedOut) {
      reload_page_data(state);
      state.toast_text = localized_text(texts, "account.login_again");
    } else {
      state.toast_text = localized_text(texts, "account.session.failed");
    }
    return EventUse::applied;
  }
  std::expected<bool, std::string> applied =
      apply_profile_to_account(settings_file::account_bin_path(), loaded.access_token, *loaded.profile,
                               kWindowAccountWait);
  if (!applied) {
    state.toast_text = std::move(applied.error());
  } else if (*applied) {
    reload_page_data(state);
  }
  return EventUse::applied;
}

void install_account_handlers() {
  (void)register_job_event_handler(JobEventKind::SignInStep, on_sign_in_step);
  (void)register_job_event_handler(JobEventKind::AccountChanged, on_account_changed);
  (void)register_job_event_handler(JobEventKind::ProfileLoaded, on_profile_loaded);
  page_job_starters().profile = start_profile_job;
  // The starters read the API base and the done text from the window state themselves.
  RowActionJobs& slots = row_action_jobs();
  slots.send_sms_code = [](SettingsWindowState& state, std::string, std::string phone) {
    start_send_sms_code_job(state, std::move(phone));
  };
  slots.verify_sms_code = [](SettingsWindowState& state, std::string, std::string phone, std::string code) {
    start_sign_in_job(state, std::move(phone), std::move(code));
  };
  slots.sign_out = [](SettingsWindowState& state, std::string, std::string) { start_sign_out_job(state); };
}

}  // namespace tavn::settings_window
