// SPDX-License-Identifier: Apache-2.0
#include "ui/selection_menu_hooks.h"

#include "platform/window_system/window_focus.h"
#include "ui/selection_menu.h"
#include "ui/selection_menu_state.h"

namespace tavn {
namespace {

// Turns the keyboard and mouse input seen during an open menu into messages posted to its window,
// leaving the work to the menu's own loop. Both hooks read one thread-local record, which is
// filled before they are installed and reset when the menu ends; while its window is null they
// pass events on. Returning 1 eats an event, call_next_hook lets it continue.
constexpr std::uint32_t kWmMButtonDown = 0x0207;
constexpr std::uint32_t kWmXButtonDown = 0x020B;

thread_local MenuHookState hook_state;

bool foreground_unchanged() { return get_foreground_window() == hook_state.foreground; }

// The keys the menu takes for itself, and on which half of the press it acts.
enum class MenuKey : std::uint8_t { None, ActsOnPress, ActsOnRelease };

MenuKey menu_key(std::uint32_t virtual_key) {
  switch (virtual_key) {
    case kVkEnd:
    case kVkHome:
    case kVkUp:
    case kVkDown:
      return MenuKey::ActsOnPress;
    case kVkReturn:
    case kVkEscape:
    case kVkSpace:
      return MenuKey::ActsOnRelease;
    default:
      return MenuKey::None;
  }
}

bool is_button_press(std::uintptr_t message) {
  return message == kWmLButtonDown || message == kWmRButtonDown || message == kWmMButtonDown ||
         message == kWmXButtonDown;
}

}  // namespace

MenuHookState& menu_hook_state() { return hook_state; }

bool menu_is_open_on_this_thread() { return hook_state.window.value != 0; }

std::intptr_t menu_keyboard_hook(int code, std::uintptr_t wparam, std::intptr_t lparam) {
  const HookHandle self = hook_state.keyboard;
  if (code != kHcAction || !menu_is_open_on_this_thread()) return call_next_hook(self, code, wparam, lparam);
  const auto& event = *reinterpret_cast<const KeyboardHookEvent*>(lparam);
  if (!foreground_unchanged()) {
    // The user went elsewhere; the key is theirs.
    (void)post_message(hook_state.window, kWmClose, 0, 0);
    return call_next_hook(self, code, wparam, lparam);
  }
  const bool press = wparam == kWmKeyDown;
  // System key messages skip the lookup, so Alt+Down closes the menu and goes on to the
  // application instead of moving the highlight.
  if (press || wparam == kWmKeyUp) {
    const MenuKey key = menu_key(event.virtual_key);
    if (key != MenuKey::None) {
      // Down posts on its press and its release is just swallowed; Enter is swallowed on its press
      // and posts on its release. Closing on the press would remove the hook too early, and the
      // application would receive a lone release.
      const bool acts_now = key == MenuKey::ActsOnPress ? press : !press;
      if (acts_now) (void)post_message(hook_state.window, kMenuKeyMessage, event.virtual_key, 0);
      return 1;
    }
  }
  // Typing goes on to the application and ends the menu.
  if (press || wparam == kWmSysKeyDown) (void)post_message(hook_state.window, kWmClose, 0, 0);
  return call_next_hook(self, code, wparam, lparam);
}

std::intptr_t menu_mouse_hook(int code, std::uintptr_t wparam, std::intptr_t lparam) {
  const HookHandle self = hook_state.mouse;
  if (code != kHcAction || !menu_is_open_on_this_thread()) return call_next_hook(self, code, wparam, lparam);
  const auto& event = *reinterpret_cast<const MouseHookEvent*>(lparam);
  const bool over_card = hook_state.card.contains(event.point);
  if (is_button_press(wparam) && !over_card) {
    (void)post_message(hook_state.window, kWmClose, 0, 0);
  } else if (wparam == kWmMouseWheel && over_card) {
    // The delta is the signed high word: 0xFF880000 gives 0xFF88, which is -120. Widening through
    // intptr_t keeps the sign.
    const auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>(event.mouse_data >> 16));
    (void)post_message(hook_state.window, kMenuWheelMessage,
                       static_cast<std::uintptr_t>(static_cast<std::intptr_t>(delta)), 0);
    return 1;
  }
  return call_next_hook(self, code, wparam, lparam);
}

}  // namespace tavn
