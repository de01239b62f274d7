// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's action dispatcher: the queued actions taken whole and run in order on the
// window thread, each asking its question and choosing its file first, then doing its work, most
// ending with a toast. Entered again from the modal loops an action runs, it then runs only what
// was queued since.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/window_system/message_loop.h"
#include "window/action_prompts.h"
#include "window/pending_action.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// What an action ends with: an error shows its text; a success its text, or "msg.done" for none.
struct ToastResult {
  bool error = false;
  std::string text;
  friend bool operator==(const ToastResult&, const ToastResult&) = default;
};

// The toast rule on the state the caller holds.
void apply_toast(SettingsWindowState& state, const ToastResult& result);

// After an action's question was confirmed and its file chosen.
struct ActionStep {
  WindowHandle window;
  std::optional<std::filesystem::path> path;  // the chosen file, for the kinds that choose one
};
// A kind's work; none when it ends without a toast.
using ActionWork = std::function<std::optional<ToastResult>(const PendingAction& action, const ActionStep& step)>;

// The work of the kind that Action names, replacing any registered before; the issue that builds a
// kind's work registers it.
void register_action_work(std::size_t kind, ActionWork work);
template <class Action>
void register_action_work(ActionWork work) {
  register_action_work(PendingAction(Action{}).index(), std::move(work));
}

// How the dispatcher asks its questions: the in-window dialog, or what a test answers. item: the
// list item a delete question names, else none and the prompt holds the question.
struct ConfirmationAsk {
  const ConfirmationPrompt* prompt = nullptr;
  std::optional<std::string_view> item;
};
using ConfirmationAsker = std::function<bool(WindowHandle window, const ConfirmationAsk& ask)>;
// Answers the one it replaces; the default asks with the in-window dialog.
ConfirmationAsker set_confirmation_asker(ConfirmationAsker asker);

// Takes the window state only for short steps: the caller must not hold it.
void run_settings_action(WindowHandle window);

}  // namespace tavn::settings_window
