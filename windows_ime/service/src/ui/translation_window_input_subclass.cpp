// SPDX-License-Identifier: Apache-2.0
// The two subclass procedures on the translation window's native children: the input edit (select
// all, the wheel, its custom scroll bar kept in step, the hint) and the hover of every button.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "ui/text_edit.h"
#include "ui/tooltip.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

// Sits in front of the default processing of the input edit and of the hoverable controls, and
// looks up the window state through the parent on each message. The edit's procedure answers the
// wheel and the Ctrl+A character itself, lets other messages reach the control first and then
// reads the line numbers back so that the painted scroll bar follows. The hover procedure keeps
// one hovered_child for the whole window and drives repaints and the tooltip from it.
inline constexpr std::uint32_t kVkA = 0x41;
inline constexpr char16_t kCtrlACharacter = 0x01;
inline constexpr std::string_view kInputHintKey = "item.ux.txt.tr_input.hint";

// The high bit of the key state means down, which makes the signed value negative.
bool key_held(std::uint32_t virtual_key) { return get_key_state(virtual_key) < 0; }

// What changes the edit's lines or its first visible one.
bool moves_input_lines(std::uint32_t message, std::uintptr_t wparam) {
  // The list may be generous: update_input_scroll_info returns without a repaint when the numbers
  // are unchanged.
  switch (message) {
    case kWmKeyDown:
    case kWmChar:
    case kWmSize:
    case kWmSetText:
    case kWmSetFont:
    case kWmImeComposition:
    case kWmImeEndComposition:
    case kWmLButtonUp:
    case kWmCut:
    case kWmPaste:
    case kWmClear:
    case kWmUndo:
    case kEmScroll:
    case kEmLineScroll:
    case kEmScrollCaret:
    case kEmReplaceSel:
    case kEmUndo:
      return true;
    case kWmMouseMove:
      // Only a move with the left button down counts, as dragging a selection past the edge
      // scrolls the edit.
      return (wparam & kMkLButton) != 0;
    default:
      return false;
  }
}

// A notch scrolls three lines; a small delta still scrolls one.
std::intptr_t wheel_lines(std::uintptr_t wparam) {
  // The delta is the signed high word; without the 16-bit cast, a turn towards the user would read
  // as a large positive number.
  const auto delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFFU);
  // A delta of 120 gives -3 (up) and -120 gives 3 (down). A delta of 10 rounds to 0, and the next
  // line makes it -1.
  auto lines = static_cast<std::intptr_t>(std::lround(-3.0 * delta / 120.0));
  if (lines == 0 && delta != 0) lines = delta > 0 ? -1 : 1;
  return lines;
}

void repaint(WindowHandle window) { (void)invalidate_rect(window, std::nullopt, false); }

// A subclass leaves the chain as its control goes.
bool detached_at_destroy(WindowHandle window, std::uint32_t message, std::uintptr_t id) {
  // WM_NCDESTROY is the last message a window gets, so the procedure must come off here; the
  // caller still passes the message down the chain.
  if (message != kWmNcDestroy) return false;
  (void)remove_window_subclass(window, id);
  return true;
}

}  // namespace

std::intptr_t input_edit_subclass(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                  std::intptr_t lparam, std::uintptr_t id, std::uintptr_t /*ref_data*/) {
  // Stays null while the control is being destroyed or when the parent has no state; the message
  // then gets default processing only.
  TranslationWindowState* state = detached_at_destroy(window, message, id) ? nullptr : translation_parent_state(window);
  if (!state) return def_subclass_proc(window, message, wparam, lparam);
  switch (message) {
    case kWmKeyDown:
      // Alt must be up because AltGr is reported as Ctrl+Alt and may type a character on some
      // layouts.
      if (wparam == kVkA && key_held(kVkControl) && !key_held(kVkMenu)) {
        (void)send_message(window, kEmSetSel, 0, -1);
      }
      break;
    case kWmChar:
      if (wparam == kCtrlACharacter) return 0;  // Ctrl+A would beep
      break;
    case kWmMouseWheel:
      (void)send_message(window, kEmLineScroll, 0, wheel_lines(wparam));
      update_input_scroll_info(*state);
      // Returning here keeps the edit from scrolling a second time through its own wheel handling.
      return 0;
    case kWmPaint: {
      // The edit paints first; a hint drawn before it would be painted over.
      const std::intptr_t result = def_subclass_proc(window, message, wparam, lparam);
      if (!state->ai_mode) {
        draw_edit_hint(window, translation_ui_text(*state, kInputHintKey),
                       current_tool_window_colors(*state->app).text_muted);
      }
      return result;
    }
    default:
      break;
  }
  const std::intptr_t result = def_subclass_proc(window, message, wparam, lparam);
  // The default processing may have destroyed the state's window; look again.
  if (moves_input_lines(message, wparam)) {
    if (TranslationWindowState* after = translation_parent_state(window)) update_input_scroll_info(*after);
  }
  return result;
}

std::intptr_t control_hover_subclass(WindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                     std::intptr_t lparam, std::uintptr_t id, std::uintptr_t /*ref_data*/) {
  TranslationWindowState* state = detached_at_destroy(window, message, id) ? nullptr : translation_parent_state(window);
  if (state && message == kWmMouseMove && state->hovered_child != window) {
    // Copied before the overwrite, since the control just left has to be repainted without its
    // hover look as well.
    const std::optional<WindowHandle> previous = state->hovered_child;
    state->hovered_child = window;
    (void)track_mouse_event(kTmeLeave, window);
    if (previous) repaint(*previous);
    repaint(window);
    show_control_tooltip(*state, window);
  } else if (state && message == kWmMouseLeave && state->hovered_child == window) {
    // Reached only for the control still recorded as hovered; a late leave from the previous one
    // no longer matches and cannot clear the new hover.
    state->hovered_child.reset();
    tooltip_hide(state->tooltip);
    repaint(window);
  }
  return def_subclass_proc(window, message, wparam, lparam);
}

void show_control_tooltip(TranslationWindowState& state, WindowHandle control) {
  const auto found = std::find_if(state.controls.begin(), state.controls.end(),
                                  [control](const TranslationControlHandle& c) { return c.handle == control; });
  const bool label = found != state.controls.end() &&
                     (found->kind == TranslationControl::auto_hint || found->kind == TranslationControl::recents_hint);
  const std::optional<WindowRect> rect = label ? get_window_rect(control) : std::nullopt;
  // No rectangle means a control that is not a label, one missing from the list, or a failed
  // query; each hides the tooltip.
  if (!rect) {
    tooltip_hide(state.tooltip);
    return;
  }
  tooltip_show(state.tooltip, state.hwnd, *rect, window_text(control), current_tool_window_colors(*state.app),
               state.dpi);
}

}  // namespace tavn
