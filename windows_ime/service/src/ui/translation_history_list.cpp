// SPDX-License-Identifier: Apache-2.0
// The recents list's procedure: painted from the window's state; keys, the pointer and the wheel
// move its selection, hover and scroll (ui/translation_history_input.h).
#include <cstddef>
#include <optional>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/translation_history_input.h"
#include "ui/translation_paint.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

constexpr float kWheelNotch = 120.0F;
constexpr float kWheelStepDips = 48.0F;

void repaint(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, true); }

// False for a key the list does not take.
bool on_key(TranslationWindowState& state, std::uint32_t virtual_key) {
  const HistoryListMetrics list = history_list_metrics(state);
  const std::size_t count = state.recents.size();
  const std::size_t page = recents_page_rows(list.height, list.geometry.content_height, count);
  std::optional<std::size_t> selected;
  if (state.recents_selected && *state.recents_selected < count) selected = *state.recents_selected;
  const RecentsKeyAction action = recents_key_action(virtual_key, count, selected, page);
  if (action.open) open_recent_entry(state, *action.open);
  return action.handled;
}

void on_wheel(TranslationWindowState& state, std::uintptr_t wparam) {
  const auto delta = static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>((wparam >> 16) & 0xFFFFU)));
  const float s = translation_paint_scale(state.dpi);
  set_history_scroll(state, state.recents_scroll - kWheelStepDips * s * delta / kWheelNotch);
}

}  // namespace

std::intptr_t history_list_wndproc(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
  TranslationWindowState* state = translation_parent_state(window);
  if (!state) return def_window_proc(window, message, wparam, lparam);
  if (const auto painted = translation_child_paint_message(*state, window, message, wparam, &paint_history_list)) {
    return *painted;
  }
  switch (message) {
    case kWmKeyDown:
      if (!state->recents.empty() && on_key(*state, static_cast<std::uint32_t>(wparam))) return 0;
      return def_window_proc(window, message, wparam, lparam);
    case kWmMouseMove:
      if (state->recents_thumb_dragged) {
        drag_history_scroll(*state, lparam_y(lparam));
      } else {
        hover_history_list(*state, lparam_y(lparam));
      }
      return 0;
    case kWmMouseLeave:
      state->recents_hover.reset();
      repaint(window);
      return 0;
    case kWmLButtonDown:
      press_history_list(*state, lparam_x(lparam), lparam_y(lparam));
      return 0;
    case kWmLButtonUp:
      (void)release_capture();
      return 0;
    case kWmMouseWheel:
      on_wheel(*state, wparam);
      return 0;
    case kWmCaptureChanged:
      if (state->recents_thumb_dragged) {
        state->recents_thumb_dragged = false;
        state->recents_thumb_grab = 0.0F;
        repaint(window);
      }
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      repaint(window);
      return 0;
    default:
      // A double click's second press among them: the list opens a row on the first press only.
      return def_window_proc(window, message, wparam, lparam);
  }
}

}  // namespace tavn
