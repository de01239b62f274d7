// SPDX-License-Identifier: Apache-2.0
#pragma once
// The cloud backups joined to the window: the drain's handlers of BackupList and BackupHistory,
// the backup list among the sync page's jobs, and the dispatcher's work for the confirmed
// DeleteBackup and RestoreBackup. Once, before the window is made.
namespace tavn::settings_window {

void install_backup_jobs();

}  // namespace tavn::settings_window
