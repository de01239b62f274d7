// SPDX-License-Identifier: Apache-2.0
#include "platform/host_window.h"

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"

namespace tavn::tip {

std::uint64_t foreground_focus_window() {
  const std::optional<GuiThreadInfo> info = get_gui_thread_info();
  if (!info || !info->focus) return 0;
  return info->focus->value;
}

bool is_window_of_this_thread(std::uint64_t window) {
  if (window == 0) return false;
  const std::optional<WindowThreadProcess> owner = window_thread_process(WindowHandle{window});
  return owner && owner->thread == current_window_thread();
}

bool subclass_host_window(std::uint64_t window, HostSubclassProc procedure, std::uintptr_t id,
                          std::uintptr_t ref_data) {
  if (window == 0 || procedure == nullptr) return false;
  return set_window_subclass(
      WindowHandle{window},
      [procedure](WindowHandle target, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                  std::uintptr_t subclass_id, std::uintptr_t data) {
        return procedure(target.value, message, wparam, lparam, subclass_id, data);
      },
      id, ref_data);
}

void remove_host_window_subclass(std::uint64_t window, std::uintptr_t id) {
  if (window != 0) (void)remove_window_subclass(WindowHandle{window}, id);
}

std::intptr_t default_host_window_proc(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam) {
  return def_subclass_proc(WindowHandle{window}, message, wparam, lparam);
}

bool post_window_message(std::uint64_t window, std::uint32_t message) {
  return window != 0 && post_message(WindowHandle{window}, message, 0, 0);
}

bool post_window_message_with(std::uint64_t window, std::uint32_t message, std::uintptr_t wparam) {
  return post_message(WindowHandle{window}, message, wparam, 0);
}

std::uint32_t current_message_time() { return static_cast<std::uint32_t>(message_time()); }

}  // namespace tavn::tip
