// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_focus.h"

#include <mutex>

#include "platform/window_system/desktop_state.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace window_system {
namespace {

// Keeps one shared record of the keyboard focus, the active window, the caret and an optional
// foreground window of another process, and sends the focus and activation messages when it
// changes. A change is stored under the record's mutex and its messages go out after the release,
// because a window procedure may call back into these functions. Activation leads to focus:
// set_active_window moves the focus unless it already lies inside the new active window. While a
// foreign record is set, the foreground and thread-info queries answer from it.
inline constexpr std::uintptr_t kWaInactive = 0;
inline constexpr std::uintptr_t kWaActive = 1;

// The functions here never hold this mutex and the desktop lock together, so the two need no order
// between them.
struct FocusState {
  std::mutex mutex;
  std::optional<WindowHandle> focus;
  std::optional<WindowHandle> active;
  std::optional<WindowHandle> caret_window;
  WindowRect caret;
  // HideCaret calls not yet matched by ShowCaret; a hidden caret is not reported.
  std::uint32_t caret_hidden = 0;
  std::optional<std::int64_t> allowed_process;
  std::optional<ForeignForeground> foreign;
};

FocusState& state() {
  // Allocated once and never deleted, so a call late in process exit still finds a live mutex.
  static auto* const the_state = new FocusState;
  return *the_state;
}

std::intptr_t handle_lparam(std::optional<WindowHandle> window) {
  return static_cast<std::intptr_t>(window ? window->value : 0);
}

// An owned window that becomes active is its owner's last active popup from now on.
void note_active_popup(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return;
  WindowHandle owner;
  {
    std::lock_guard lock(desktop().mutex);
    owner = record->owner;
  }
  const auto owner_record = find_window(owner);
  if (!owner_record) return;
  std::lock_guard lock(desktop().mutex);
  owner_record->last_active_popup = window;
}

}  // namespace

void forget_focus_of(WindowHandle window) {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.focus == window) s.focus.reset();
  if (s.active == window) s.active.reset();
  if (s.caret_window == window) {
    s.caret_window.reset();
    s.caret_hidden = 0;
  }
}

}  // namespace window_system

using namespace window_system;

std::optional<WindowHandle> set_focus(WindowHandle window) {
  // The null handle passes because it means taking the focus away.
  if (window.value != 0 && !is_window(window)) return std::nullopt;
  FocusState& s = state();
  std::optional<WindowHandle> previous;
  {
    std::lock_guard lock(s.mutex);
    previous = s.focus;
    // Without this return, setting the focus where it already is would send the window a
    // WM_KILLFOCUS and a WM_SETFOCUS for no change.
    if (previous == window) return previous;
    if (window.value == 0) {
      s.focus.reset();
    } else {
      s.focus = window;
    }
  }
  // The new focus is stored already, so a procedure that calls get_focus while handling
  // WM_KILLFOCUS sees the new window.
  if (previous) (void)send_message(*previous, kWmKillFocus, window.value, 0);
  if (window.value != 0) (void)send_message(window, kWmSetFocus, 0, handle_lparam(previous));
  // None stands both for a gone window and for no earlier focus; the return value alone does not
  // tell them apart.
  return previous;
}

std::optional<WindowHandle> get_focus() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  return s.focus;
}

bool set_active_window(WindowHandle window) {
  if (window.value != 0) {
    if (!is_window(window) || (get_window_long(window, WindowLong::ExStyle) & kWsExNoActivate) != 0) return false;
  }
  FocusState& s = state();
  std::optional<WindowHandle> previous;
  {
    std::lock_guard lock(s.mutex);
    previous = s.active;
    if (previous == window || (!previous && window.value == 0)) return true;
    if (window.value == 0) {
      s.active.reset();
    } else {
      s.active = window;
      // Our window in front: the other program is no longer the foreground.
      s.foreign.reset();
    }
  }
  // The old window hears of its loss before the new one hears WM_ACTIVATE, and lparam names the
  // window on the other side of the change.
  if (previous) (void)send_message(*previous, kWmActivate, kWaInactive, static_cast<std::intptr_t>(window.value));
  if (window.value == 0) {
    (void)set_focus(WindowHandle{});
    return true;
  }
  // Recorded before WM_ACTIVATE goes out, so a handler that asks for the owner's last active popup
  // already gets this window.
  note_active_popup(window);
  (void)send_message(window, kWmActivate, kWaActive, handle_lparam(previous));
  // The focus stays on a child of the new active window, else moves to it.
  const auto focus = get_focus();
  if (!focus || get_root(*focus) != window) (void)set_focus(window);
  return true;
}

std::optional<WindowHandle> get_active_window() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  return s.active;
}

bool set_foreground_window(WindowHandle window) {
  const auto root = get_root(window);
  if (root) return set_active_window(*root);
  // The other program's window in front stays there; any other handle is not ours to raise.
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  // Null is refused explicitly, else it would match a record whose window was left at 0.
  return s.foreign && window.value != 0 && window.value == s.foreign->window;
}

std::optional<WindowHandle> get_last_active_popup(WindowHandle window) {
  const auto record = find_window(window);
  if (!record) return std::nullopt;
  WindowHandle popup;
  {
    std::lock_guard lock(desktop().mutex);
    popup = record->last_active_popup;
  }
  // The stored handle is checked at each call, since the popup may have been destroyed, hidden or
  // given another owner after it was active.
  const auto kept = find_window(popup);
  if (!kept) return window;
  std::lock_guard lock(desktop().mutex);
  if (kept->owner != window || !kept->visible) return window;
  return popup;
}

bool allow_set_foreground_window(std::int64_t process_id) {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  s.allowed_process = process_id;
  return true;
}

std::optional<std::int64_t> allowed_foreground_process() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  return s.allowed_process;
}

std::optional<WindowHandle> get_foreground_window() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  // The record's window is answered here, not its focus_window.
  if (s.foreign) return WindowHandle{s.foreign->window};
  return s.active;
}

void set_caret(WindowHandle window, WindowRect rect) {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  // A caret made for another window starts shown; moving the same one keeps its hide count.
  if (s.caret_window != window) s.caret_hidden = 0;
  s.caret_window = window;
  s.caret = rect;
}

bool hide_caret(WindowHandle window) {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.caret_window || (window.value != 0 && window != *s.caret_window)) return false;
  // Hides nest: after two of them, one show_caret still leaves the caret unreported.
  ++s.caret_hidden;
  return true;
}

bool show_caret(WindowHandle window) {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.caret_window || (window.value != 0 && window != *s.caret_window)) return false;
  // The count stops at 0, so extra shows are not saved up against a later hide.
  if (s.caret_hidden > 0) --s.caret_hidden;
  return true;
}

void destroy_caret() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  s.caret_window.reset();
  s.caret = {};
  s.caret_hidden = 0;
}

std::optional<GuiThreadInfo> get_gui_thread_info() {
  // Asked before the lock, so the focus mutex is not held across the call.
  const auto capture = get_capture();
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.foreign) {
    GuiThreadInfo info;
    info.active = WindowHandle{s.foreign->window};
    if (s.foreign->focus_window != 0) info.focus = WindowHandle{s.foreign->focus_window};
    info.caret_window = info.focus;
    info.caret = s.foreign->caret;
    return info;
  }
  if (!s.active) return std::nullopt;
  if (s.caret_hidden > 0) return GuiThreadInfo{s.active, s.focus, capture, std::nullopt, WindowRect{}};
  return GuiThreadInfo{s.active, s.focus, capture, s.caret_window, s.caret};
}

void set_foreign_foreground(std::optional<ForeignForeground> foreground) {
  std::optional<WindowHandle> was_active;
  {
    FocusState& s = state();
    std::lock_guard lock(s.mutex);
    // Stored before the deactivation below, so a WM_ACTIVATE handler that asks for the foreground
    // already gets the foreign window. Clearing the record with none reactivates nothing.
    s.foreign = std::move(foreground);
    if (s.foreign) was_active = s.active;
  }
  // Another program in front deactivates ours.
  if (was_active) (void)set_active_window(WindowHandle{});
}

std::optional<ForeignForeground> foreign_foreground() {
  FocusState& s = state();
  std::lock_guard lock(s.mutex);
  return s.foreign;
}

}  // namespace tavn
