// SPDX-License-Identifier: Apache-2.0
#include "window/backup_actions.h"

#include "model/filled_text.h"
#include "window/backup_job_starters.h"
#include "window/job_starters.h"

namespace tavn::settings_window {

ToastResult delete_backup_work(const pending::DeleteBackup& action) {
  std::string done_text =
      settings_model::ui_text_format(action.texts, "msg.backup_deleted", {language_label(action.texts, action.lang)});
  start_delete_backup_job(action.api_base, std::move(done_text), action.lang);
  return ToastResult{false, localized_text(action.texts, "msg.task_running")};
}

ToastResult restore_backup_work(const pending::RestoreBackup& action) {
  start_restore_job(action.request);
  return ToastResult{false, localized_text(current_ui_string_tables(), "msg.task_running")};
}

}  // namespace tavn::settings_window
