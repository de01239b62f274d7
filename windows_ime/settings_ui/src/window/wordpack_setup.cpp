// SPDX-License-Identifier: Apache-2.0
#include "window/wordpack_setup.h"

#include <optional>
#include <utility>
#include <variant>

#include "window/action_dispatch.h"
#include "window/page_jobs.h"
#include "window/row_action_jobs.h"
#include "window/window_state_cell.h"
#include "window/wordpack_events.h"
#include "window/wordpack_job_start.h"

namespace tavn::settings_window {
namespace {

// After the delete was confirmed: WordPackRemove, and "Working…" while it runs.
std::optional<ToastResult> remove_word_pack_work(const PendingAction& action, const ActionStep&) {
  const auto& remove = std::get<pending::RemoveWordPack>(action);
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  start_wordpack_job(*state->get(), control_action::WordPackRemove{remove.language_code, remove.pack_id});
  return ToastResult{false, localized_text(remove.texts, "msg.task_running")};
}

}  // namespace

void install_wordpack_jobs() {
  (void)register_job_event_handler(JobEventKind::WordPacksLoaded, apply_wordpacks_loaded);
  row_action_jobs().wordpack = start_wordpack_job;
  page_job_starters().wordpack_list = [](SettingsWindowState& state, bool refresh) {
    start_wordpack_job(state, wordpack_list_action(state, refresh));
  };
  register_action_work<pending::RemoveWordPack>(remove_word_pack_work);
}

}  // namespace tavn::settings_window
