// SPDX-License-Identifier: Apache-2.0
#pragma once
// How one row action ends, and what every action is given: the catalog texts of the interface
// language, the API base for the jobs that call the account service, and the "working" text that
// becomes the toast of every action that starts a job.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ime_core/base/result.h"
#include "model/row_action.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"
#include "window/window_state.h"

namespace tavn::settings_window {

struct RowActionContext {
  UiTables texts;
  std::string api_base;
  std::string working;

  std::string text(std::string_view key) const { return localized_text(texts, key); }
};

// error: the toast becomes the text; message: the text, or "msg.done" when empty; working: the
// working text; silent: the toast stays as it was.
struct RowOutcome {
  enum class Kind : std::uint8_t { silent, error, message, working };
  Kind kind = Kind::silent;
  std::string text;

  static RowOutcome silent() { return {}; }
  static RowOutcome error(std::string text) { return {Kind::error, std::move(text)}; }
  static RowOutcome message(std::string text) { return {Kind::message, std::move(text)}; }
  static RowOutcome done() { return {Kind::message, {}}; }
  static RowOutcome working() { return {Kind::working, {}}; }
};

// An operation's Ok text as a message (done when empty), its Err text as an error.
inline RowOutcome result_outcome(Result<std::string> result) {
  return result ? RowOutcome::message(std::move(*result)) : RowOutcome::error(std::move(result.error()));
}

// Each table's actions; none for an action of another table.
using RowTableRun = std::optional<RowOutcome> (*)(SettingsWindowState&, const settings_model::RowAction&,
                                                  const RowActionContext&);
std::optional<RowOutcome> run_account_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                                 const RowActionContext& context);
std::optional<RowOutcome> run_phrase_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                                const RowActionContext& context);
std::optional<RowOutcome> run_input_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                               const RowActionContext& context);
std::optional<RowOutcome> run_about_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                               const RowActionContext& context);
std::optional<RowOutcome> run_translation_row_action(SettingsWindowState& state,
                                                     const settings_model::RowAction& action,
                                                     const RowActionContext& context);
std::optional<RowOutcome> run_offline_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                                 const RowActionContext& context);
std::optional<RowOutcome> run_wordpack_row_action(SettingsWindowState& state, const settings_model::RowAction& action,
                                                  const RowActionContext& context);

// A job slot filled: it runs and the action shows the working text; empty: nothing happens.
template <class Slot, class... Args>
RowOutcome start_slot_job(const Slot& slot, SettingsWindowState& state, Args&&... args) {
  if (!slot) return RowOutcome::silent();
  slot(state, std::forward<Args>(args)...);
  return RowOutcome::working();
}

// Queued for the dispatcher; the action itself is silent.
inline RowOutcome queue_action(SettingsWindowState& state, PendingAction action) {
  state.pending_actions.push_back(std::move(action));
  return RowOutcome::silent();
}

// A job that marks the window busy until its result comes: the mark set and the page redrawn
// first, and only when the job's slot is filled.
template <class Slot, class... Args>
RowOutcome start_marked_job(const Slot& slot, SettingsWindowState& state, bool& busy, Args&&... args) {
  if (!slot) return RowOutcome::silent();
  busy = true;
  refresh_page(state);
  return start_slot_job(slot, state, std::forward<Args>(args)...);
}

}  // namespace tavn::settings_window
