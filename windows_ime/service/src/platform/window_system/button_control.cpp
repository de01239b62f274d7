// SPDX-License-Identifier: Apache-2.0
// The "BUTTON" class as a push button: pressed by the mouse or the space bar, clicked by BM_CLICK,
// BN_CLICKED to the parent on release; an owner-drawn one has its parent draw every look it takes.
#include <mutex>

#include "platform/window_system/control_support.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_fonts.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_painting.h"

namespace tavn {
namespace window_system {
namespace {

// Only the button's own thread reads or writes these.
struct ButtonState {
  bool pressed = false;
  bool focused = false;
  bool mouse_down = false;  // pressed by the mouse, which it has captured
  bool space_down = false;
  FontHandle font;
};

ControlStates<ButtonState>& buttons() {
  static auto* const states = new ControlStates<ButtonState>;
  return *states;
}

bool owner_drawn(WindowHandle button) { return (control_style(button) & kBsTypeMask) == kBsOwnerDraw; }

std::uint32_t draw_state(WindowHandle button, const ButtonState& state) {
  return (state.pressed ? kOdsSelected : 0U) | (state.focused ? kOdsFocus : 0U) |
         (is_window_enabled(button) ? 0U : kOdsDisabled);
}

void redraw(WindowHandle button, const ButtonState& state, std::uint32_t action) {
  if (owner_drawn(button)) draw_now(button, kOdtButton, action, draw_state(button, state));
}

void set_pressed(WindowHandle button, ButtonState& state, bool pressed) {
  if (state.pressed == pressed) return;
  state.pressed = pressed;
  redraw(button, state, kOdaSelect);
}

// The end of a press: BN_CLICKED when it was still pressed as it ended.
void release(WindowHandle button, ButtonState& state) {
  const bool click = state.pressed;
  set_pressed(button, state, false);
  if (click) notify_parent(button, kBnClicked);
}

void end_mouse_press(WindowHandle button, ButtonState& state) {
  state.mouse_down = false;
  if (get_capture() == button) (void)release_capture();
}

std::intptr_t on_button_down(WindowHandle button, ButtonState& state) {
  if (get_focus() != button) (void)set_focus(button);
  state.mouse_down = true;
  (void)set_capture(button);
  set_pressed(button, state, true);
  return 0;
}

std::intptr_t on_button_up(WindowHandle button, ButtonState& state) {
  if (!state.mouse_down) return 0;
  end_mouse_press(button, state);
  release(button, state);
  return 0;
}

std::intptr_t on_focus(WindowHandle button, ButtonState& state, bool gained) {
  state.focused = gained;
  if (!gained) {
    // Losing the focus lets a press go without a click.
    if (state.mouse_down) end_mouse_press(button, state);
    state.space_down = false;
    set_pressed(button, state, false);
  }
  redraw(button, state, kOdaFocus);
  return 0;
}

std::intptr_t button_message(WindowHandle button, ButtonState& state, std::uint32_t message, std::uintptr_t wparam,
                             std::intptr_t lparam) {
  switch (message) {
    case kWmLButtonDown:
      return on_button_down(button, state);
    case kWmMouseMove:
      // A press dragged off the button looks released, and pressed again when it comes back.
      if (state.mouse_down) {
        const auto client = get_client_rect(button).value_or(WindowRect{});
        set_pressed(button, state, client.contains({lparam_x(lparam), lparam_y(lparam)}));
      }
      return 0;
    case kWmLButtonUp:
      return on_button_up(button, state);
    case kWmCaptureChanged:
      if (state.mouse_down) {
        state.mouse_down = false;
        set_pressed(button, state, false);
      }
      return 0;
    case kWmKeyDown:
      if (wparam != kVkSpace) return def_window_proc(button, message, wparam, lparam);
      if (!state.mouse_down) {
        state.space_down = true;
        set_pressed(button, state, true);
      }
      return 0;
    case kWmKeyUp:
      if (wparam != kVkSpace || !state.space_down) return def_window_proc(button, message, wparam, lparam);
      state.space_down = false;
      release(button, state);
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      return on_focus(button, state, message == kWmSetFocus);
    case kWmEnable:
      redraw(button, state, kOdaDrawEntire);
      return 0;
    case kBmClick:
      // As a user's press and release on it, which its subclasses hear.
      if (!is_window_enabled(button)) return 0;
      (void)send_message(button, kWmLButtonDown, kMkLButton, 0);
      (void)send_message(button, kWmLButtonUp, 0, 0);
      return 0;
    case kBmGetState:
      return static_cast<std::intptr_t>((state.pressed ? kBstPushed : 0U) | (state.focused ? kBstFocus : 0U));
    case kBmSetState:
      set_pressed(button, state, wparam != 0);
      return 0;
    case kWmSetFont:
      state.font = FontHandle{static_cast<std::uint64_t>(wparam)};
      if (lparam != 0) (void)invalidate_rect(button, std::nullopt, false);
      return 0;
    case kWmGetFont:
      return static_cast<std::intptr_t>(state.font.value);
    case kWmSetText: {
      const std::intptr_t result = def_window_proc(button, message, wparam, lparam);
      (void)invalidate_rect(button, std::nullopt, false);
      return result;
    }
    case kWmPaint: {
      if (!owner_drawn(button)) return def_window_proc(button, message, wparam, lparam);
      const PaintStruct paint = begin_paint(button);
      ask_parent_to_draw(button, kOdtButton, kOdaDrawEntire, draw_state(button, state), paint.dc);
      end_paint(button, paint);
      return 0;
    }
    default:
      return def_window_proc(button, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t button_procedure(WindowHandle button, std::uint32_t message, std::uintptr_t wparam,
                               std::intptr_t lparam) {
  if (message == kWmNcCreate) (void)buttons().make(button);
  if (message == kWmNcDestroy) buttons().drop(button);
  const auto state = buttons().find(button);
  if (!state) return def_window_proc(button, message, wparam, lparam);
  return button_message(button, *state, message, wparam, lparam);
}

}  // namespace window_system
}  // namespace tavn
