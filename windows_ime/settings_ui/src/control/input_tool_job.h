// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice or OCR input tool given to the application window that was in front before the
// settings window: which window that is, and the job that waits (on an injected clock) for that
// window to be brought back to the front before it asks the service to open the tool for it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "control/control_route.h"
#include "control/job_event.h"
#include "ipc/messages.h"
#include "platform/window_system/message_loop.h"

namespace tavn::settings_control {

// An application window in front: its top-level window, the window inside it with the keyboard
// focus, and its process.
struct ForegroundTarget {
  WindowHandle root;
  WindowHandle focus;
  std::int64_t process_id = 0;
  friend bool operator==(const ForegroundTarget&, const ForegroundTarget&) = default;
};

// None for no window, a window whose owner cannot be told, a window of this process, a thread
// without a focus window, or a focus window that lies outside the window.
std::optional<ForegroundTarget> foreground_target_window(std::optional<WindowHandle> window);

inline constexpr std::chrono::milliseconds kInputToolDeadline{650};
inline constexpr std::chrono::milliseconds kInputToolPause{20};

// What the job watches the foreground with.
struct ForegroundWatch {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<std::optional<WindowHandle>()> settings_window;  // none once it is gone
};

// The steady clock and real pauses.
ForegroundWatch steady_foreground_watch(std::function<std::optional<WindowHandle>()> settings_window);

// Done: empty once the service opened the tool for the target's focus window; msg.tr.no_target
// when the target was not in front within kInputToolDeadline, or another application came to the
// front meanwhile; msg.ctl.bad_reply or the connection's failure otherwise. A refusal is asked
// again every kInputToolPause until the deadline.
JobEvent invoke_input_tool_job(const ControlRoute& route, const ForegroundWatch& watch, ForegroundTarget target,
                               InputTool tool);

}  // namespace tavn::settings_control
