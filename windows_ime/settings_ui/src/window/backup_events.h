// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window does with the backup jobs' results on its drain.
#include "window/job_drain.h"

namespace tavn::settings_window {

// BackupList: the kept list replaced by the one that came.
EventUse apply_backup_list(SettingsWindowState& state, JobEvent& event);

// BackupHistory: shown while the history sheet of its language is open; dropped otherwise (the
// sheet was closed, or another language's opened, meanwhile).
EventUse apply_backup_history(SettingsWindowState& state, JobEvent& event);

}  // namespace tavn::settings_window
