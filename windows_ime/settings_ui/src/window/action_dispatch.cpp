// SPDX-License-Identifier: Apache-2.0
#include "window/action_dispatch.h"

#include <array>
#include <utility>
#include <vector>

#include "window/action_prompts.h"
#include "window/confirm_dialog.h"
#include "window/file_choice.h"
#include "window/published_window.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

std::array<ActionWork, std::variant_size_v<PendingAction>>& works() {
  static std::array<ActionWork, std::variant_size_v<PendingAction>> registered;
  return registered;
}

// The delete questions of a list item, asked in the texts of the moment.
std::optional<std::string_view> deleted_item(const PendingAction& action) {
  if (const auto* phrase = std::get_if<pending::DeletePhrase>(&action)) return phrase->text;
  if (const auto* entry = std::get_if<pending::DeleteClipboardEntry>(&action)) return entry->text;
  return std::nullopt;
}

bool ask_in_window(WindowHandle window, const ConfirmationAsk& ask) {
  if (ask.item) return confirm_delete_item(current_ui_string_tables(), *ask.item);
  return run_confirm_dialog(window, ask.prompt->title, ask.prompt->body, ask.prompt->confirm_key, ask.prompt->danger);
}

ConfirmationAsker& asker() {
  static ConfirmationAsker current = ask_in_window;
  return current;
}

bool confirmed(WindowHandle window, const PendingAction& action) {
  if (const auto item = deleted_item(action)) return asker()(window, {nullptr, item});
  const std::optional<ConfirmationPrompt> prompt = confirmation_prompt(action, current_ui_string_tables());
  if (!prompt) return true;
  return asker()(window, {&*prompt, std::nullopt});
}

void finish_with_toast(const ToastResult& result) {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (state && *state) apply_toast(*state->get(), result);
}

void run_action(WindowHandle window, const PendingAction& action) {
  if (!confirmed(window, action)) {
    if (cancel_shows_done(action)) finish_with_toast({});
    return;
  }
  ActionStep step{window, std::nullopt};
  if (const std::optional<FileDialogPrompt> dialog = file_dialog_prompt(action)) {
    step.path = choose_file(window, *dialog);
    if (!step.path) {
      if (cancel_shows_done(action)) finish_with_toast({});
      return;
    }
  }
  const ActionWork& work = works()[action.index()];
  if (!work) return;
  if (const std::optional<ToastResult> result = work(action, step)) finish_with_toast(*result);
}

std::vector<PendingAction> take_queue() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return {};
  return std::exchange(state->get()->pending_actions, {});
}

}  // namespace

void apply_toast(SettingsWindowState& state, const ToastResult& result) {
  if (result.error || !result.text.empty()) {
    state.toast_text = result.text;
    return;
  }
  state.toast_text = localized_text(ui_string_tables(state.settings.ui_language), "msg.done");
}

ConfirmationAsker set_confirmation_asker(ConfirmationAsker replacement) {
  return std::exchange(asker(), replacement ? std::move(replacement) : ConfirmationAsker(ask_in_window));
}

void register_action_work(std::size_t kind, ActionWork work) {
  if (kind < works().size()) works()[kind] = std::move(work);
}

void run_settings_action(WindowHandle window) {
  for (;;) {
    std::vector<PendingAction> actions = take_queue();
    if (actions.empty()) return;
    for (const PendingAction& action : actions) {
      // A window destroyed or replaced meanwhile takes the rest of the list with it.
      if (published_settings_window() != window) return;
      run_action(window, action);
    }
  }
}

}  // namespace tavn::settings_window
