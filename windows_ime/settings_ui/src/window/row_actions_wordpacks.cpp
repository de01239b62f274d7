// SPDX-License-Identifier: Apache-2.0
// The word packs page's buttons: the list looked up again, and the action that failed sent again
// as it was (a confirmed delete too, without asking again: the user pressed retry on its failure).
#include "window/row_action_jobs.h"
#include "window/row_action_outcome.h"
#include "window/wordpack_job_start.h"

namespace tavn::settings_window {

std::optional<RowOutcome> run_wordpack_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                                  const RowActionContext&) {
  const auto& start = row_action_jobs().wordpack;
  switch (action.kind()) {
    case settings_model::RowActionKind::RefreshWordPacks:
      if (start) start(state, wordpack_list_action(state, true));
      return RowOutcome::silent();
    case settings_model::RowActionKind::RetryWordPacks:
      if (start && state.wordpack_last_action) start(state, *state.wordpack_last_action);
      return RowOutcome::silent();
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
