// SPDX-License-Identifier: Apache-2.0
#pragma once
// The starters of the cloud-backup jobs. Each copies its inputs on the window's thread, names its
// job's failure event and starts the job (control/backup_jobs.h).
#include <string>

#include "language/language.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The sync page's backup list under the window's API base; the page's jobs start it.
void start_backup_list_job(SettingsWindowState& state);

// A language's history, for its history sheet: the ShowBackupHistory row action starts it once
// it has cleared the shown history and opened the sheet. A job that fails shows its text there.
void start_backup_history_job(std::string api_base, Language language);

// A backup of the language made now by the service (the BackupNow row action), then the list.
void start_backup_now_job(std::string api_base, Language language);

// The confirmed deletion of a language's backup with its done text, then the list.
void start_delete_backup_job(std::string api_base, std::string done_text, Language language);

}  // namespace tavn::settings_window
