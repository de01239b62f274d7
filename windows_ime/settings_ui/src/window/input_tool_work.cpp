// SPDX-License-Identifier: Apache-2.0
#include "window/input_tool_work.h"

#include <cstdint>
#include <optional>

#include "platform/window_system/desktop_queries.h"
#include "platform/window_system/thread_input.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "window/action_dispatch.h"
#include "window/job_starters.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// The thread of the target's focus window while the target is still what was recorded.
std::optional<std::uint64_t> target_focus_thread(const ForegroundTarget& target) {
  const std::optional<WindowThreadProcess> root_owner = get_window_thread_process_id(target.root);
  const std::optional<WindowThreadProcess> focus_owner = get_window_thread_process_id(target.focus);
  if (!root_owner || !focus_owner || focus_owner->thread == 0) return std::nullopt;
  if (root_owner->process != target.process_id) return std::nullopt;
  if (get_root_ancestor(target.focus) != target.root) return std::nullopt;
  return focus_owner->thread;
}

void show_no_target() {
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return;
  (*state)->toast_text = localized_text(state_ui_tables(*state->get()), "msg.tr.no_target");
}

}  // namespace

bool bring_target_forward(const ForegroundTarget& target) {
  const std::optional<std::uint64_t> thread = target_focus_thread(target);
  if (!thread) return false;
  const std::uint64_t own = current_window_thread();
  // Another thread's window takes the foreground and the focus only while the input is shared.
  const bool attach = *thread != own;
  if (attach && !attach_thread_input(own, *thread, true)) return false;
  if (!set_foreground_window(target.root)) {
    if (attach) (void)attach_thread_input(own, *thread, false);
    return false;
  }
  if (get_foreground_window() == target.root) (void)set_focus(target.focus);
  if (attach) (void)attach_thread_input(own, *thread, false);
  return true;
}

void run_input_tool(const pending::RunInputTool& action) {
  if (!action.target || !bring_target_forward(*action.target)) {
    show_no_target();
    return;
  }
  start_invoke_input_tool_job(*action.target, action.ocr ? InputTool::ocr : InputTool::voice);
}

void register_input_tool_work() {
  register_action_work<pending::RunInputTool>([](const PendingAction& action, const ActionStep&) {
    run_input_tool(std::get<pending::RunInputTool>(action));
    return std::optional<ToastResult>{};
  });
}

}  // namespace tavn::settings_window
