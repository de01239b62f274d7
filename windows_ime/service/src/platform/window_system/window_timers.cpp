// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_timers.h"

#include <algorithm>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"

namespace tavn {
namespace window_system {

bool timer_is_set(WindowHandle window, std::uintptr_t id) {
  if (!this_thread_has_queue()) return false;
  ThreadQueue& queue = this_thread_queue();
  std::lock_guard lock(queue.mutex);
  return queue.timers.contains({window.value, id});
}

void forget_timers_of(ThreadQueue& queue, WindowHandle window) {
  std::erase_if(queue.timers, [&](const auto& entry) { return entry.first.first == window.value; });
}

}  // namespace window_system

using namespace window_system;

bool set_timer(WindowHandle window, std::uintptr_t id, std::uint32_t interval_ms) {
  const auto record = own_window(window);
  if (!record) return false;
  const std::uint64_t interval = std::max<std::uint32_t>(interval_ms, 10);
  ThreadQueue& queue = *record->queue;
  {
    std::lock_guard lock(queue.mutex);
    queue.timers[{window.value, id}] = Timer{interval, window_clock_now() + interval};
  }
  journal_call("SetTimer " + std::to_string(id));
  return true;
}

bool kill_timer(WindowHandle window, std::uintptr_t id) {
  const auto record = own_window(window);
  if (!record) {
    if (!find_window(window)) set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  ThreadQueue& queue = *record->queue;
  {
    std::lock_guard lock(queue.mutex);
    if (queue.timers.erase({window.value, id}) == 0) return false;
  }
  journal_call("KillTimer " + std::to_string(id));
  return true;
}

std::optional<std::uint32_t> timer_interval(WindowHandle window, std::uintptr_t id) {
  if (!this_thread_has_queue()) return std::nullopt;
  ThreadQueue& queue = this_thread_queue();
  std::lock_guard lock(queue.mutex);
  const auto found = queue.timers.find({window.value, id});
  if (found == queue.timers.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found->second.interval);
}

}  // namespace tavn
