// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/desktop_queries.h"

namespace tavn {
namespace {

// Whether the handle is the foreground program's window or its focus window.
bool foreign_window(const std::optional<ForeignForeground>& foreign, WindowHandle window) {
  return foreign && window.value != 0 && (window.value == foreign->window || window.value == foreign->focus_window);
}

// The window when it is one of this process's and was made by thread.
std::optional<WindowHandle> if_of_thread(std::optional<WindowHandle> window, std::uint64_t thread) {
  if (!window) return std::nullopt;
  const auto owner = window_thread_process(*window);
  if (!owner || owner->thread != thread) return std::nullopt;
  return window;
}

}  // namespace

std::optional<WindowThreadProcess> get_window_thread_process_id(WindowHandle window) {
  if (auto own = window_thread_process(window)) return own;
  const std::optional<ForeignForeground> foreign = foreign_foreground();
  if (!foreign_window(foreign, window)) return std::nullopt;
  return WindowThreadProcess{kForeignGuiThread, foreign->process_id};
}

std::optional<GuiThreadInfo> get_gui_thread_info_of(std::uint64_t thread) {
  if (thread == kForeignGuiThread) {
    const std::optional<ForeignForeground> foreign = foreign_foreground();
    if (!foreign) return std::nullopt;
    GuiThreadInfo info;
    info.active = WindowHandle{foreign->window};
    if (foreign->focus_window != 0) info.focus = WindowHandle{foreign->focus_window};
    info.caret_window = info.focus;
    info.caret = foreign->caret;
    return info;
  }
  GuiThreadInfo info;
  info.active = if_of_thread(get_active_window(), thread);
  info.focus = if_of_thread(get_focus(), thread);
  return info;
}

std::optional<WindowHandle> get_root_ancestor(WindowHandle window) {
  if (auto own = get_root(window)) return own;
  const std::optional<ForeignForeground> foreign = foreign_foreground();
  if (!foreign_window(foreign, window)) return std::nullopt;
  return WindowHandle{foreign->window};
}

}  // namespace tavn
