// SPDX-License-Identifier: Apache-2.0
#include "window/sync_job_starters.h"

#include <utility>
#include <variant>

#include "text_catalog/ui_strings.h"
#include "window/action_dispatch.h"
#include "window/job_starter.h"
#include "window/page_jobs.h"
#include "window/row_action_jobs.h"
#include "window/sync_events.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

JobEvent overview_failure(std::string text) { return JobEvent{std::move(text), ev::SyncOverview{}}; }

JobEvent pairing_failure(std::string text) { return JobEvent{{}, ev::PairingCode{std::move(text)}}; }

// The confirmed question's work: "Working…" until the job posts what the user is told.
std::optional<ToastResult> remove_device_work(const PendingAction& action, const ActionStep&) {
  const auto& remove = std::get<pending::RemoveDevice>(action);
  start_remove_device_job(settings_control::DeviceRemoval{remove.api_base, remove.device_id,
                                                          localized_text(remove.texts, "msg.device_removed"),
                                                          remove.this_computer});
  return ToastResult{false, localized_text(remove.texts, "msg.task_running")};
}

}  // namespace

void start_sync_page_job(const SettingsWindowState& state) {
  start_single_event_job([api_base = state.settings.api_base_url] { return settings_control::sync_page_job(api_base); },
                         overview_failure);
}

void start_rename_device_job(const SettingsWindowState& state, std::string device_id, std::string new_name) {
  start_single_event_job(
      [api_base = state.settings.api_base_url, device_id = std::move(device_id), new_name = std::move(new_name)] {
        return settings_control::rename_device_job(api_base, device_id, new_name);
      },
      done_failure);
}

void start_remove_device_job(settings_control::DeviceRemoval removal) {
  start_single_event_job([removal = std::move(removal)] { return settings_control::remove_device_job(removal); },
                         done_failure);
}

void start_pairing_code_job(SettingsWindowState& state) {
  state.page_data.pairing_code.clear();
  start_single_event_job(
      [api_base = state.settings.api_base_url] { return settings_control::pairing_code_job(api_base); },
      pairing_failure);
}

void install_sync_jobs() {
  (void)register_job_event_handler(JobEventKind::SyncOverview, apply_sync_overview);
  (void)register_job_event_handler(JobEventKind::PairingCode, apply_pairing_code);
  page_job_starters().sync_overview = [](SettingsWindowState& state) { start_sync_page_job(state); };
  register_action_work<pending::RemoveDevice>(remove_device_work);
  RowActionJobs& slots = row_action_jobs();
  slots.rename_device = [](SettingsWindowState& state, std::string, std::string device_id, std::string name) {
    start_rename_device_job(state, std::move(device_id), std::move(name));
  };
  slots.pairing_code = start_pairing_code_job;
}

}  // namespace tavn::settings_window
