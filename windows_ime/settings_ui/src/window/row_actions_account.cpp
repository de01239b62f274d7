// SPDX-License-Identifier: Apache-2.0
// The sign-in sheet's and the account and sync pages' actions: the phone number and code checked
// before a sign-in step starts, devices renamed and removed, backups made, restored, listed and
// deleted.
#include <chrono>

#include "shell/form_checks.h"
#include "window/navigation_targets.h"
#include "window/page_data_reload.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/resend_countdown.h"
#include "window/row_action_outcome.h"
#include "window/text_fields.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::SheetKind;

constexpr std::string_view kPhoneField = "ux.txt.login_phone";
constexpr std::string_view kCodeField = "ux.txt.login_code";
constexpr std::string_view kDeviceNameField = "ux.txt.device_name";

// Offline mode, a step already running, or a new code asked for too soon.
bool sign_in_held(const SettingsWindowState& state) {
  return state.settings.offline_mode || state.page_data.account_busy;
}
bool before_resend_deadline(const SettingsWindowState& state) {
  const auto& deadline = state.page_data.code_resend_deadline;
  // The countdown set the deadline on the window clock.
  return deadline && countdown_now() < *deadline;
}

RowOutcome send_sms_code(SettingsWindowState& state, const RowActionContext& context) {
  if (sign_in_held(state) || before_resend_deadline(state)) return RowOutcome::silent();
  std::string phone = text_field_by_id(state, kPhoneField);
  if (!settings_shell::is_phone_number(phone)) return RowOutcome::error(context.text("msg.phone_invalid"));
  return start_marked_job(row_action_jobs().send_sms_code, state, state.page_data.account_busy, context.api_base,
                          std::move(phone));
}

RowOutcome sign_in(SettingsWindowState& state, const RowActionContext& context) {
  if (sign_in_held(state)) return RowOutcome::silent();
  std::string phone = text_field_by_id(state, kPhoneField);
  std::string code = text_field_by_id(state, kCodeField);
  if (!settings_shell::is_phone_number(phone)) return RowOutcome::error(context.text("msg.phone_invalid"));
  if (!settings_shell::is_six_digit_code(code)) return RowOutcome::error(context.text("msg.code_invalid"));
  // The busy mark is cleared by the step's result.
  return start_marked_job(row_action_jobs().verify_sms_code, state, state.page_data.account_busy, context.api_base,
                          std::move(phone), std::move(code));
}

RowOutcome refresh_account(SettingsWindowState& state) {
  reload_page_data(state);
  if (state.page_data.signin_expired) {
    open_sheet(state, SheetKind::Login);
    return RowOutcome::silent();
  }
  const auto& profile = page_job_starters().profile;
  if (profile) {
    state.page_data.account.reset();
    profile(state);
  }
  return RowOutcome::silent();
}

const settings_model::DeviceItem* device_at(const SettingsWindowState& state, const RowAction& action) {
  const auto& devices = state.page_data.devices;
  return *action.position() < devices.size() ? &devices[*action.position()] : nullptr;
}

RowOutcome start_device_rename(SettingsWindowState& state, const RowAction& action) {
  const settings_model::DeviceItem* device = device_at(state, action);
  if (device == nullptr) return RowOutcome::silent();
  state.rename_target = device->device_id;
  state.text_values[std::string(kDeviceNameField)] = device->name;
  open_sheet(state, SheetKind::DeviceName);
  return RowOutcome::silent();
}

RowOutcome submit_device_rename(SettingsWindowState& state, const RowActionContext& context) {
  if (!state.rename_target) return RowOutcome::silent();
  std::string name = text_field_by_id(state, kDeviceNameField);
  if (name.empty()) return RowOutcome::error(context.text("msg.device_name_empty"));
  const auto& job = row_action_jobs().rename_device;
  if (!job) return RowOutcome::silent();
  job(state, context.api_base, *state.rename_target, std::move(name));
  (void)close_sheet(state);
  return RowOutcome::working();
}

RowOutcome show_pairing_code(SettingsWindowState& state) {
  state.page_data.pairing_code.clear();
  open_sheet(state, SheetKind::SyncPairing);
  if (const auto& job = row_action_jobs().pairing_code) job(state);
  return RowOutcome::silent();
}

RowOutcome remove_device(SettingsWindowState& state, const RowAction& action, const RowActionContext& context) {
  const settings_model::DeviceItem* device = device_at(state, action);
  if (device == nullptr) return RowOutcome::silent();
  state.pending_actions.emplace_back(pending::RemoveDevice{
      .api_base = context.api_base,
      .device_id = device->device_id,
      .shown_name = device->name.empty() ? device->model : device->name,
      .texts = context.texts,
      .this_computer = device->current,
  });
  return RowOutcome::silent();
}

RowOutcome restore_backup(SettingsWindowState& state, Language language) {
  const Settings& s = state.settings;
  control_action::CloudRestore restore{std::string(language_code(language)), s.backup_restore_merge,
                                       s.backup_restore_lexicon, s.backup_restore_settings, s.backup_restore_phrases};
  // Restoring the dictionary without merging replaces what was learnt here: asked first.
  const bool ask_first = !s.backup_restore_merge && s.backup_restore_lexicon;
  state.pending_actions.emplace_back(pending::RestoreBackup{std::move(restore), ask_first, language});
  return RowOutcome::silent();
}

RowOutcome show_backup_history(SettingsWindowState& state, Language language, const RowActionContext& context) {
  state.page_data.backup_history.reset();
  open_sheet(state, settings_model::backup_history_sheet(language));
  return start_slot_job(row_action_jobs().backup_history, state, context.api_base, language);
}

}  // namespace

std::optional<RowOutcome> run_account_row_action(SettingsWindowState& state, const RowAction& action,
                                                 const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::SendSmsCode: return send_sms_code(state, context);
    case RowActionKind::SignIn: return sign_in(state, context);
    case RowActionKind::SignOut:
      return start_slot_job(row_action_jobs().sign_out, state, context.api_base, context.text("msg.logout_ok"));
    case RowActionKind::OpenSignIn:
      open_sheet(state, SheetKind::Login);
      return RowOutcome::done();
    case RowActionKind::RefreshAccount: return refresh_account(state);
    case RowActionKind::RefreshSync: return start_slot_job(page_job_starters().sync_overview, state);
    case RowActionKind::StartDeviceRename: return start_device_rename(state, action);
    case RowActionKind::SubmitDeviceRename: return submit_device_rename(state, context);
    case RowActionKind::ShowPairingCode: return show_pairing_code(state);
    case RowActionKind::RemoveDevice: return remove_device(state, action, context);
    case RowActionKind::BackupNow: return start_slot_job(row_action_jobs().backup_now, state, *action.language());
    case RowActionKind::RestoreBackup: return restore_backup(state, *action.language());
    case RowActionKind::ShowBackupHistory: return show_backup_history(state, *action.language(), context);
    case RowActionKind::DeleteBackup:
      state.pending_actions.emplace_back(pending::DeleteBackup{context.api_base, context.texts, *action.language()});
      return RowOutcome::silent();
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
