// SPDX-License-Identifier: Apache-2.0
#include "control/input_tool_job.h"

#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "ime_core/platform/process.h"
#include "link/connect_failure_text.h"
#include "platform/window_system/desktop_queries.h"
#include "platform/window_system/window_focus.h"

namespace tavn::settings_control {
namespace {

// Waits for the target window to return to the front, then asks the service to open the tool for
// its focus window. Each round looks up the foreground window afresh, and ask_for_tool sorts the
// answer: opened and ended finish the job, while refused goes round again. The job ends in a Done
// event, whose message is empty only when the service accepted, provided the failure texts are not
// empty.
JobEvent done(std::string message) { return JobEvent{std::move(message), job_event::Done{}}; }

enum class Asked { opened, refused, ended };

// One InvokeInputTool; ended carries the text the job ends with.
std::pair<Asked, std::string> ask_for_tool(const ControlRoute& route, const ForegroundTarget& target, InputTool tool) {
  settings_link::ControlOutcome outcome = settings_link::converse(
      *route.link, route.pipe, control_action::InvokeInputTool{tool, target.focus.value}, settings_link::ReplyWait::job);
  if (!outcome) return {Asked::ended, std::move(outcome.error().message)};
  const auto* ack = std::get_if<response::ControlAck>(&*outcome);
  if (ack == nullptr) return {Asked::ended, settings_link::control_message("msg.ctl.bad_reply")};
  return {ack->ok ? Asked::opened : Asked::refused, {}};
}

}  // namespace

std::optional<ForegroundTarget> foreground_target_window(std::optional<WindowHandle> window) {
  if (!window || window->value == 0) return std::nullopt;
  const std::optional<WindowThreadProcess> owner = get_window_thread_process_id(*window);
  // Windows of this process are excluded so that the settings window never becomes its own target.
  if (!owner || owner->process == current_process_id()) return std::nullopt;
  const std::optional<GuiThreadInfo> info = get_gui_thread_info_of(owner->thread);
  if (!info || !info->focus) return std::nullopt;
  // A thread can own several top-level windows, so its focus may lie in another one than the
  // window asked about.
  if (get_root_ancestor(*info->focus) != window) return std::nullopt;
  return ForegroundTarget{*window, *info->focus, owner->process};
}

ForegroundWatch steady_foreground_watch(std::function<std::optional<WindowHandle>()> settings_window) {
  return ForegroundWatch{[] { return std::chrono::steady_clock::now(); },
                         [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
                         std::move(settings_window)};
}

JobEvent invoke_input_tool_job(const ControlRoute& route, const ForegroundWatch& watch, ForegroundTarget target,
                               InputTool tool) {
  const auto deadline = watch.now() + kInputToolDeadline;
  for (;;) {
    const std::optional<WindowHandle> front = get_foreground_window();
    // The focus window must match as well as the root; while the target is in front with its focus
    // elsewhere, the loop keeps waiting.
    if (foreground_target_window(front) == target) {
      auto [asked, text] = ask_for_tool(route, target, tool);
      if (asked == Asked::opened) return done({});
      if (asked == Asked::ended) return done(std::move(text));
    } else if (!front || (*front != target.root && front != watch.settings_window())) {
      // Nothing or another application is in front: the user has moved on.
      break;
    }
    // Tested after the attempt, so at least one is made. If attempts took no time, the one at 640
    // ms would pass this test and a last one would follow at 660 ms.
    if (watch.now() > deadline) break;
    watch.sleep(kInputToolPause);
  }
  return done(settings_link::control_message("msg.tr.no_target"));
}

}  // namespace tavn::settings_control
