// SPDX-License-Identifier: Apache-2.0
#include "window/backup_setup.h"

#include <utility>
#include <variant>

#include "window/backup_actions.h"
#include "window/backup_events.h"
#include "window/backup_job_starters.h"
#include "window/page_jobs.h"
#include "window/row_action_jobs.h"

namespace tavn::settings_window {

void install_backup_jobs() {
  (void)register_job_event_handler(JobEventKind::BackupList, apply_backup_list);
  (void)register_job_event_handler(JobEventKind::BackupHistory, apply_backup_history);
  page_job_starters().backup_list = start_backup_list_job;
  register_action_work<pending::DeleteBackup>([](const PendingAction& action, const ActionStep&) {
    return std::optional<ToastResult>(delete_backup_work(std::get<pending::DeleteBackup>(action)));
  });
  register_action_work<pending::RestoreBackup>([](const PendingAction& action, const ActionStep&) {
    return std::optional<ToastResult>(restore_backup_work(std::get<pending::RestoreBackup>(action)));
  });
  RowActionJobs& slots = row_action_jobs();
  slots.backup_now = [](SettingsWindowState& state, Language language) {
    start_backup_now_job(state.settings.api_base_url, language);
  };
  slots.backup_history = [](SettingsWindowState&, std::string api_base, Language language) {
    start_backup_history_job(std::move(api_base), language);
  };
}

}  // namespace tavn::settings_window
