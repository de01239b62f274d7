// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the system controls share, inside the window system only: the per-window state their
// procedures keep, the WM_COMMAND notification and the WM_DRAWITEM request to the parent.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn::window_system {

// One state per live control of a class, made at WM_NCCREATE and dropped at WM_NCDESTROY. The
// procedure holds its state while it runs, so a control destroyed meanwhile stays safe to finish.
template <typename State>
class ControlStates {
 public:
  std::shared_ptr<State> make(WindowHandle window) {
    auto state = std::make_shared<State>();
    std::lock_guard lock(mutex_);
    states_[window.value] = state;
    return state;
  }
  std::shared_ptr<State> find(WindowHandle window) {
    std::lock_guard lock(mutex_);
    const auto found = states_.find(window.value);
    return found == states_.end() ? nullptr : found->second;
  }
  void drop(WindowHandle window) {
    std::lock_guard lock(mutex_);
    states_.erase(window.value);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<State>> states_;
};

inline std::uint32_t control_style(WindowHandle control) {
  return static_cast<std::uint32_t>(get_window_long(control, WindowLong::Style));
}

inline std::uint32_t control_id(WindowHandle control) {
  return static_cast<std::uint32_t>(get_window_long(control, WindowLong::Id)) & 0xFFFFU;
}

// WM_COMMAND to the parent: the id in the low word, the code in the high word, the control in lparam.
inline void notify_parent(WindowHandle control, std::uint32_t code) {
  const auto parent = get_parent(control);
  if (!parent) return;
  (void)send_message(*parent, kWmCommand, control_id(control) | (static_cast<std::uintptr_t>(code) << 16),
                     static_cast<std::intptr_t>(control.value));
}

// WM_DRAWITEM to the parent over the given context (the control's client picture).
inline void ask_parent_to_draw(WindowHandle control, std::uint32_t type, std::uint32_t action, std::uint32_t state,
                               DeviceContext dc) {
  const auto parent = get_parent(control);
  if (!parent) return;
  DrawItem item{type, control_id(control), action, state, control, dc, get_client_rect(control).value_or(WindowRect{})};
  (void)send_message(*parent, kWmDrawItem, item.control_id, reinterpret_cast<std::intptr_t>(&item));
}

// The same at once, outside a paint, for a control whose look changed; nothing while it is hidden.
inline void draw_now(WindowHandle control, std::uint32_t type, std::uint32_t action, std::uint32_t state) {
  if (!is_window_visible(control)) return;
  const DeviceContext dc = get_dc(control);
  ask_parent_to_draw(control, type, action, state, dc);
  release_dc(control, dc);
}

// The classes' procedures, registered together by register_system_controls.
std::intptr_t edit_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
std::intptr_t button_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam);
std::intptr_t static_procedure(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam);

}  // namespace tavn::window_system
