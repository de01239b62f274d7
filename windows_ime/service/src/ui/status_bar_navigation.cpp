// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_navigation.h"

#include <algorithm>
#include <utility>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"

namespace tavn {
namespace {

constexpr std::uint32_t kVkLeftShift = 0xA0;
constexpr std::uint32_t kVkRightShift = 0xA1;

bool held(std::uint32_t virtual_key) { return get_async_key_state(virtual_key) < 0; }

bool is_key_down(std::uintptr_t message) { return message == kWmKeyDown || message == kWmSysKeyDown; }

// Navigation ends from the hook: the record forgets the bar at once, and the bar is told.
void end_from_hook(NavHookState& state) {
  const std::optional<WindowHandle> bar = state.bar_window;
  state.bar_window.reset();
  state.foreground.reset();
  state.session.reset();
  if (bar) (void)post_message(*bar, kStatusBarNavEndMessage, 0, 0);
}

std::string last_error_text() { return hresult_message(hresult_from_win32(get_last_error())); }

}  // namespace

bool is_navigation_key(std::uint32_t virtual_key) {
  return virtual_key == kVkTab || virtual_key == kVkReturn || virtual_key == kVkEscape || virtual_key == kVkSpace ||
         (virtual_key >= kVkEnd && virtual_key <= kVkDown);
}

bool acts_on_release(std::uint32_t virtual_key) {
  return virtual_key == kVkReturn || virtual_key == kVkEscape || virtual_key == kVkSpace;
}

NavHookState& nav_hook_state() {
  thread_local NavHookState state;
  return state;
}

NavHookOwner& nav_hook_owner() {
  thread_local NavHookOwner owner;
  return owner;
}

std::optional<std::string> install_nav_hooks(WindowHandle bar, std::shared_ptr<UiHandle> ui, const WindowRect& rect,
                                             std::optional<std::uint64_t> session) {
  const HookHandle keyboard = set_windows_hook(HookKind::KeyboardLowLevel, nav_keyboard_hook);
  if (keyboard.value == 0) return last_error_text();
  const HookHandle mouse = set_windows_hook(HookKind::MouseLowLevel, nav_mouse_hook);
  if (mouse.value == 0) {
    std::string error = last_error_text();
    (void)unhook_windows_hook(keyboard);
    return error;
  }
  nav_hook_state() = NavHookState{true, rect, bar, get_foreground_window(), session};
  nav_hook_owner() = NavHookOwner{bar, std::move(ui), keyboard, mouse};
  return std::nullopt;
}

bool remove_nav_hooks_of(WindowHandle bar) {
  NavHookOwner& owner = nav_hook_owner();
  if (owner.bar != bar) return false;
  const NavHookOwner removed = std::exchange(owner, NavHookOwner{});
  nav_hook_state() = NavHookState{true};
  (void)unhook_windows_hook(removed.keyboard);
  (void)unhook_windows_hook(removed.mouse);
  return true;
}

void set_nav_hook_rect(const WindowRect& rect) { nav_hook_state().rect = rect; }

std::intptr_t nav_keyboard_hook(int code, std::uintptr_t message, std::intptr_t event) {
  NavHookState& state = nav_hook_state();
  const HookHandle hook = nav_hook_owner().keyboard;
  if (!state.initialized) {
    state = NavHookState{true};
    return call_next_hook(hook, code, message, event);
  }
  const auto* key = reinterpret_cast<const KeyboardHookEvent*>(event);
  if (code != kHcAction || !state.bar_window || key == nullptr) return call_next_hook(hook, code, message, event);
  const std::uint32_t vk = key->virtual_key;
  if (vk == kVkShift || vk == kVkLeftShift || vk == kVkRightShift) return call_next_hook(hook, code, message, event);

  const bool down = is_key_down(message);
  const bool foreground_changed = get_foreground_window() != state.foreground;
  if (foreground_changed || held(kVkControl) || held(kVkMenu) || held(kVkLWin) || held(kVkRWin)) {
    if (down || foreground_changed) end_from_hook(state);
    return call_next_hook(hook, code, message, event);
  }
  if (message == kWmSysKeyDown) {
    end_from_hook(state);
    return call_next_hook(hook, code, message, event);
  }
  if (message == kWmSysKeyUp) return call_next_hook(hook, code, message, event);
  if (!is_navigation_key(vk)) {
    if (down) end_from_hook(state);
    return call_next_hook(hook, code, message, event);
  }
  const bool shift = held(kVkShift);
  if (down && shift && state.session) {
    if (const std::shared_ptr<UiHandle>& ui = nav_hook_owner().ui) mark_shift_consumed(*ui, *state.session);
  }
  if (down != acts_on_release(vk)) {
    (void)post_message(*state.bar_window, kStatusBarNavKeyMessage, vk, shift ? 1 : 0);
  }
  return 1;
}

std::intptr_t nav_mouse_hook(int code, std::uintptr_t message, std::intptr_t event) {
  NavHookState& state = nav_hook_state();
  const HookHandle hook = nav_hook_owner().mouse;
  const auto* mouse = reinterpret_cast<const MouseHookEvent*>(event);
  const bool press = message == kWmLButtonDown || message == kWmRButtonDown || message == kWmMButtonDown ||
                     message == kWmXButtonDown;
  if (code == kHcAction && state.bar_window && mouse != nullptr && press && !state.rect.contains(mouse->point)) {
    end_from_hook(state);
  }
  return call_next_hook(hook, code, message, event);
}

std::optional<StatusItemKind> next_nav_item(const std::vector<StatusItem>& items, std::uint8_t focus_item,
                                            std::uint32_t virtual_key, bool shift) {
  if (items.empty()) return std::nullopt;
  std::vector<StatusItem> ordered = items;
  std::stable_sort(ordered.begin(), ordered.end(), [](const StatusItem& a, const StatusItem& b) { return a.x < b.x; });
  const auto focused = std::find_if(ordered.begin(), ordered.end(), [&](const StatusItem& item) {
    return static_cast<std::uint8_t>(item.kind) == focus_item;
  });
  const std::size_t count = ordered.size();
  const std::size_t at = focused != ordered.end() ? static_cast<std::size_t>(focused - ordered.begin()) : 0;
  std::size_t next = at;
  const bool backwards = (virtual_key == kVkTab && shift) || virtual_key == kVkLeft || virtual_key == kVkUp;
  if (virtual_key == kVkHome) {
    next = 0;
  } else if (virtual_key == kVkEnd) {
    next = count - 1;
  } else if (backwards) {
    next = (at + count - 1) % count;
  } else if (virtual_key == kVkTab || virtual_key == kVkRight || virtual_key == kVkDown) {
    next = (at + 1) % count;
  }
  return ordered[next].kind;
}

void mark_shift_consumed(UiHandle& ui, std::uint64_t session) {
  auto state = ui.state.lock();
  if (!state) return;
  (*state)->shift_release_claimed.insert(session);
}

}  // namespace tavn
