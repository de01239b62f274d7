// SPDX-License-Identifier: Apache-2.0
// The message loop's share of keyboard navigation: which keys it hands over, and what follows a
// handled key once the window state is released (the fields, the Win32 focus, the tip popup and
// the repaint, and for keys that act the queued actions first).
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "window/action_dispatch.h"
#include "window/focus_nav.h"
#include "window/row_tooltip.h"
#include "window/settings_wndproc.h"
#include "window/text_fields.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

bool navigate_by_key(WindowHandle main_window, const WindowMessage& message) {
  if (message.message != kWmKeyDown) return false;
  const std::optional<NavKey> key = nav_key_of(message.wparam);
  // Tab comes from any window of the thread; the other keys typed in a text field are the field's.
  if (!key || (*key != NavKey::Tab && message.window != main_window)) return false;
  const bool shift = get_key_state(kVkShift) < 0;
  NavOutcome outcome;
  {
    StateBorrow state = window_state_cell().borrow("keyboard navigation");
    if (!state) return false;
    outcome = handle_nav_key(*state.get(), *key, message.window, main_window, shift);
  }
  if (!outcome.handled) return false;
  if (outcome.run_actions) run_settings_action(main_window);
  create_text_fields(main_window);
  if (outcome.focus_window) (void)set_focus(*outcome.focus_window);
  update_row_tooltip(main_window);
  repaint_window(main_window);
  return true;
}

}  // namespace tavn::settings_window
