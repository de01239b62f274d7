// SPDX-License-Identifier: Apache-2.0
#include "window/row_actions.h"

#include "window/page_navigation.h"
#include "window/row_action_outcome.h"

namespace tavn::settings_window {
namespace {

constexpr RowTableRun kTables[] = {run_account_row_action, run_phrase_row_action,      run_input_row_action,
                                   run_about_row_action,   run_translation_row_action, run_offline_row_action,
                                   run_wordpack_row_action};

void show_outcome(SettingsWindowState& state, const RowOutcome& outcome, const RowActionContext& context) {
  switch (outcome.kind) {
    case RowOutcome::Kind::silent: return;
    case RowOutcome::Kind::error: state.toast_text = outcome.text; return;
    case RowOutcome::Kind::message:
      state.toast_text = outcome.text.empty() ? context.text("msg.done") : outcome.text;
      return;
    case RowOutcome::Kind::working: state.toast_text = context.working; return;
  }
}

}  // namespace

void run_row_action(SettingsWindowState& state, const settings_model::RowAction& action) {
  // What the user does on the offline page may change what the service reports: its next record
  // asks for the service's status again. Elsewhere an answer on its way stays wanted.
  if (current_page_id(state) == "offline_ai") state.jobs.service_status_running = false;
  RowActionContext context{state_ui_tables(state), state.settings.api_base_url, {}};
  context.working = context.text("msg.task_running");
  for (const RowTableRun run : kTables) {
    if (std::optional<RowOutcome> outcome = run(state, action, context)) {
      show_outcome(state, *outcome, context);
      return;
    }
  }
}

}  // namespace tavn::settings_window
