// SPDX-License-Identifier: Apache-2.0
#include "window/offline_setup.h"

#include <optional>

#include "window/action_dispatch.h"
#include "window/job_drain.h"
#include "window/offline_pack_jobs.h"
#include "window/offline_status_apply.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Runs once the deletion was confirmed; the answer comes as OfflineStatusLoaded.
std::optional<ToastResult> delete_offline_packs_work(const PendingAction& action, const ActionStep&) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  start_offline_pack_job(*state->get(), control_action::OfflineDeletePackages{}, "msg.offline.deleted");
  const UiTables& texts = std::get<pending::DeleteOfflinePacks>(action).texts;
  return ToastResult{false, localized_text(texts, "msg.task_running")};
}

}  // namespace

void install_offline_jobs() {
  (void)register_job_event_handler(JobEventKind::OfflineStatusLoaded, on_offline_status_loaded);
  (void)register_job_event_handler(JobEventKind::OfflineEnabled, on_offline_enabled);
  register_action_work<pending::DeleteOfflinePacks>(delete_offline_packs_work);
}

}  // namespace tavn::settings_window
