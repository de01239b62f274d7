// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small handlers the window procedure hands presses, the wheel, closing and the screen
// readers' requests to. Each works on the window state and reports an outcome; the procedure
// then does the window-level work (capture, repaint, focus, posting). None keeps state.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_system/message_loop.h"
#include "uia/node_requests.h"
#include "window/confirm_dialog_answers.h"

namespace tavn::settings_window {

// The first step of every left-button press, which also hides the keyboard focus ring.
enum class DialogPress : std::uint8_t { Missed = 0, Button = 1, NoDialog = 2 };
DialogPress press_confirm_dialog(std::int32_t x, std::int32_t y);

// delta in notches, positive away from the user. True when the page or the translation page's
// recents list scrolled.
bool on_mouse_wheel(std::int32_t x, std::int32_t y, float delta);

// WM_CLOSE: an open dialog is answered with Cancel and an open sheet closed, and the window
// stays; false when neither is open (or the state is held), and the window may go.
bool on_close_request();

// WM_APP+35: wparam the dialog's id, lparam the operation << 1 | the button. Not answered while
// the state is held elsewhere or without a dialog.
DialogRequestAnswer dialog_button_request(std::uintptr_t wparam, std::intptr_t lparam);

enum class ActionOutcome : std::uint8_t { Answered = 0, Performed = 1, NotHandled = 2 };
struct AccessibilityActionResult {
  std::intptr_t value = 0;
  ActionOutcome outcome = ActionOutcome::NotHandled;
  // The window that takes the keyboard focus after a performed action.
  WindowHandle focus_window{};
  friend bool operator==(const AccessibilityActionResult&, const AccessibilityActionResult&) = default;
};

// A screen reader's action on an item of the current page, named by its focus id: Query answers
// 3 when the item is on and 1 when off; Activate invokes it; Focus (and any other code) moves the
// keyboard focus to it. Not handled while a dialog is open or for an id the page does not have.
AccessibilityActionResult perform_accessibility_action(const settings_uia::NodeRequest& request,
                                                       WindowHandle main_window);

// The node of that id with every rectangle offset by the client area's screen origin, and
// whether the id is also a focus target of the current page.
std::optional<settings_uia::FoundNode> find_accessibility_node(double origin_x, double origin_y, std::string_view id);

}  // namespace tavn::settings_window
