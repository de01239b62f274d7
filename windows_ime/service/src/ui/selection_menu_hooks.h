// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open menu's low-level hooks and what they know of it, one record per thread (the hooks run
// on the thread that installed them): keys become the menu's own messages and are eaten, other keys
// and presses outside the card close it and go on to where they were going.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_types.h"

namespace tavn {

struct MenuHookState {
  WindowRect card;                        // on the screen, without the shadow margin
  WindowHandle window;                    // null while no menu is open on this thread
  std::optional<WindowHandle> foreground; // when the menu opened
  HookHandle keyboard;                    // the chain positions the hooks pass events on from
  HookHandle mouse;
};

// The calling thread's.
MenuHookState& menu_hook_state();

bool menu_is_open_on_this_thread();

// WH_KEYBOARD_LL: the arrows, Home and End act on their key down, Enter, Escape and Space on
// their key up, and both halves of those keys are eaten; any other key press closes the menu.
// Once the foreground has changed, every key closes it.
std::intptr_t menu_keyboard_hook(int code, std::uintptr_t wparam, std::intptr_t lparam);

// WH_MOUSE_LL: a button pressed outside the card closes the menu (the press still reaches its
// window); the wheel over the card scrolls the menu and goes no further.
std::intptr_t menu_mouse_hook(int code, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace tavn
