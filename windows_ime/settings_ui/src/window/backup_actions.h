// SPDX-License-Identifier: Apache-2.0
#pragma once
// The work of the confirmed backup actions the dispatcher runs: each starts its job and tells the
// user it is working.
#include "window/action_dispatch.h"

namespace tavn::settings_window {

// The done text msg.backup_deleted ("Cloud backup deleted: {}") with the language's label, in the
// action's texts, goes to the deletion job; the toast is msg.task_running.
ToastResult delete_backup_work(const pending::DeleteBackup& action);

// The CloudRestore request goes to the service's restore job; the toast is msg.task_running in the
// current texts.
ToastResult restore_backup_work(const pending::RestoreBackup& action);

}  // namespace tavn::settings_window
