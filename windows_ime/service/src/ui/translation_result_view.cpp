// SPDX-License-Identifier: Apache-2.0
// The result view: a read-only, scrollable picture of the current result. It keeps nothing of its
// own; everything it shows and every position it scrolls to is in the parent's state.
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/translation_paint.h"
#include "ui/translation_result_scroll.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

constexpr std::uint32_t kKeyA = 'A';
constexpr std::uint32_t kKeyC = 'C';

bool held(std::uint32_t virtual_key) { return (get_key_state(virtual_key) & 0x8000) != 0; }

void repaint(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, false); }

// Home and End go to the ends of the axis that can scroll sideways, else of the vertical one.
bool ends_axis_horizontal(const TranslationWindowState& state) { return state.result_scroll_max_x > 0.0F; }

// False for a key the view leaves to the default procedure.
bool on_key(TranslationWindowState& state, std::uint32_t key) {
  switch (key) {
    case kVkUp: scroll_result_view(state, false, kSbLineUp, 0.0F); return true;
    case kVkDown: scroll_result_view(state, false, kSbLineDown, 0.0F); return true;
    case kVkLeft: scroll_result_view(state, true, kSbLineUp, 0.0F); return true;
    case kVkRight: scroll_result_view(state, true, kSbLineDown, 0.0F); return true;
    case kVkPageUp: scroll_result_view(state, false, kSbPageUp, 0.0F); return true;
    case kVkPageDown: scroll_result_view(state, false, kSbPageDown, 0.0F); return true;
    case kVkHome: scroll_result_view(state, ends_axis_horizontal(state), kSbTop, 0.0F); return true;
    case kVkEnd: scroll_result_view(state, ends_axis_horizontal(state), kSbBottom, 0.0F); return true;
    case kKeyA:
      if (!held(kVkControl)) return false;
      select_all_result(state);
      return true;
    case kKeyC:
      if (!held(kVkControl)) return false;
      if (state.result) copy_translation(state);
      return true;
    default:
      return false;
  }
}

void on_press(TranslationWindowState& state, WindowHandle window, std::intptr_t lparam) {
  (void)set_focus(window);
  if (press_result_scrollbar(state, static_cast<float>(lparam_x(lparam)), static_cast<float>(lparam_y(lparam)))) {
    return;
  }
  if (!state.result_all_selected) return;
  state.result_all_selected = false;
  repaint(window);
}

std::int32_t wheel_delta(std::uintptr_t wparam) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFF));
}

}  // namespace

std::intptr_t result_view_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  TranslationWindowState* state = translation_parent_state(window);
  if (!state) return def_window_proc(window, message, wparam, lparam);
  if (const auto painted = translation_child_paint_message(*state, window, message, wparam, &paint_result_view)) {
    return *painted;
  }
  switch (message) {
    case kWmSetText: {
      const std::intptr_t answer = def_window_proc(window, message, wparam, lparam);
      reset_result_view(*state);
      return answer;
    }
    case kWmKeyDown:
      if (on_key(*state, static_cast<std::uint32_t>(wparam))) return 0;
      return def_window_proc(window, message, wparam, lparam);
    case kWmHScroll:
    case kWmVScroll:
      scroll_result_view(*state, message == kWmHScroll, wparam & 0xFFFF,
                         static_cast<float>((wparam >> 16) & 0xFFFF));
      return 0;
    case kWmMouseMove:
      drag_result_scroll(*state, static_cast<float>(lparam_x(lparam)), static_cast<float>(lparam_y(lparam)));
      return 0;
    case kWmLButtonDown:
      on_press(*state, window, lparam);
      return 0;
    case kWmLButtonUp:
      (void)release_capture();
      return 0;
    case kWmLButtonDblClk:
      select_all_result(*state);
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      repaint(window);
      return 0;
    case kWmMouseWheel:
    case kWmMouseHWheel:
      wheel_result_view(*state, message == kWmMouseHWheel, wheel_delta(wparam), held(kVkShift));
      return 0;
    case kWmCaptureChanged:
      end_result_drag(*state);
      return 0;
    default:
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace tavn
