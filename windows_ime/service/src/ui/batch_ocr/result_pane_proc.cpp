// SPDX-License-Identifier: Apache-2.0
// The preview and result pane's procedure: in the result tab the keys scroll, select and copy the
// text; the mouse drags its scrollbars and the wheels scroll it.
#include <algorithm>
#include <array>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/batch_ocr/batch_ocr_panes.h"
#include "ui/batch_ocr/pane_messages.h"
#include "ui/batch_ocr/result_pane.h"
#include "ui/batch_ocr/result_pane_scrolling.h"
#include "ui/clipboard_text.h"

namespace tavn {
namespace {

// Turns the pane's keys, clicks and wheel turns into an axis and a distance in pixels, which the
// scrolling routines clamp and store in the parent's record. A thumb drag spans several messages:
// the press stores axis and grab and takes the capture, mouse moves follow the thumb, and a change
// of capture ends the drag. Selection is one flag for the whole text, so setting or clearing it
// needs a repaint of the pane and no positions.
struct KeyStep {
  std::uintptr_t key;
  std::uint8_t axis;
  float dips;
};
inline constexpr float kLineStepDips = 24.0F;
inline constexpr float kPageStepDips = 240.0F;
inline constexpr std::array<KeyStep, 6> kKeySteps{{
    {kVkPageUp, kDraggingVerticalThumb, -kPageStepDips},
    {kVkPageDown, kDraggingVerticalThumb, kPageStepDips},
    {kVkLeft, kDraggingHorizontalThumb, -kLineStepDips},
    {kVkRight, kDraggingHorizontalThumb, kLineStepDips},
    {kVkUp, kDraggingVerticalThumb, -kLineStepDips},
    {kVkDown, kDraggingVerticalThumb, kLineStepDips},
}};
inline constexpr float kWheelStepDips = 48.0F;
inline constexpr float kBarSlopDips = 4.0F;

bool key_held(std::uint32_t key) { return get_key_state(key) < 0; }

void invalidate_pane(WindowHandle pane) { (void)invalidate_rect(pane, std::nullopt, false); }

// The sum may leave the range because batch_ocr_scroll_to clamps it: from 10, a step of -24 gives
// -14 and lands on 0.
void scroll_by(BatchOcrWindow& window, std::uint8_t axis, float step) {
  const float from = axis == kDraggingVerticalThumb ? window.result_scroll.y : window.result_scroll.x;
  batch_ocr_scroll_to(window, axis, from + step);
}

std::intptr_t on_key(BatchOcrWindow& window, WindowHandle pane, std::uintptr_t wparam, std::intptr_t lparam) {
  // Outside the text tab every key press is swallowed: 0 is answered and the default procedure
  // never sees it.
  if (window.result_tab != kBatchResultTextTab) return 0;
  // A key press carries a virtual-key code, which for a letter is its capital's ASCII value, so
  // this matches with or without Shift.
  if (key_held(kVkControl) && wparam == 'A') {
    window.select_all = true;
    invalidate_pane(pane);
    return 0;
  }
  if (key_held(kVkControl) && wparam == 'C') {
    // The copy-all command reports its failures; this shortcut stays quiet.
    (void)set_clipboard_text(pane, window.result_text);
    return 0;
  }
  if (wparam == kVkEnd || wparam == kVkHome) {
    const bool end_key = wparam == kVkEnd;
    batch_ocr_scroll_to(window, kDraggingHorizontalThumb, end_key ? window.result_scroll_max.x : 0.0F);
    batch_ocr_scroll_to(window, kDraggingVerticalThumb, end_key ? window.result_scroll_max.y : 0.0F);
    return 0;
  }
  const auto step = std::find_if(kKeySteps.begin(), kKeySteps.end(), [&](const KeyStep& k) { return k.key == wparam; });
  if (step == kKeySteps.end()) return def_window_proc(pane, kWmKeyDown, wparam, lparam);
  // The table holds device-independent steps; with a scale of 1.5, Page Down moves 240 × 1.5 = 360
  // pixels.
  scroll_by(window, step->axis, step->dips * batch_ocr_scale(window.dpi));
  return 0;
}

void on_click(BatchOcrWindow& window, WindowHandle pane, std::intptr_t lparam) {
  (void)set_focus(pane);
  // The focus is taken before this check, so a click in either tab brings the keyboard to the
  // pane.
  if (window.result_tab != kBatchResultTextTab) return;
  const auto x = static_cast<float>(lparam_x(lparam));
  const auto y = static_cast<float>(lparam_y(lparam));
  const float slop = kBarSlopDips * batch_ocr_scale(window.dpi);
  if (const auto grab = grab_scroll_thumb(result_scrollbar_metrics(window), x, y, slop, slop)) {
    window.result_drag = grab->axis;
    window.result_drag_grab = grab->grab;
    (void)set_capture(pane);
    // Reads axis and grab back from the record, so both must be stored before this call.
    drag_result_scrollbar(window, x, y);
    return;
  }
  // A press off the thumbs drops the selection. The second press of a double click arrives as
  // kWmLButtonDblClk instead, so the selection made there is not undone here.
  window.select_all = false;
  invalidate_pane(pane);
}

void on_wheel(BatchOcrWindow& window, std::uint32_t message, std::uintptr_t wparam) {
  const float s = batch_ocr_scale(window.dpi);
  // The delta is signed and divided in floating point, so a wheel that reports part of a notch
  // scrolls by that part. A full notch at a scale of 1.5 gives 48 × 1.5 = 72 pixels.
  const float step = static_cast<float>(wheel_delta(wparam)) * kWheelStepDips * s / kWheelNotch;
  if (message == kWmMouseHWheel) {
    scroll_by(window, kDraggingHorizontalThumb, step);
    return;
  }
  // Text that fits in height but not in width has no vertical way to go, so the plain wheel moves
  // it sideways without Shift.
  const bool only_too_wide = window.result_scroll_max.x > 0.0F && window.result_scroll_max.y == 0.0F;
  if (key_held(kVkShift) || only_too_wide) {
    scroll_by(window, kDraggingHorizontalThumb, -step);
  } else {
    // Turning the wheel away from the user gives a positive delta and must move towards the top,
    // hence the minus; the horizontal wheel's positive delta means right and is used as it is.
    scroll_by(window, kDraggingVerticalThumb, -step);
  }
}

std::intptr_t result_message(BatchOcrWindow& window, WindowHandle pane, std::uint32_t message,
                             std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case kWmKeyDown:
      return on_key(window, pane, wparam, lparam);
    case kWmMouseMove:
      // Called for every move: without a drag the stored axis is neither thumb and the call
      // returns at once.
      drag_result_scrollbar(window, static_cast<float>(lparam_x(lparam)), static_cast<float>(lparam_y(lparam)));
      return 0;
    case kWmLButtonDown:
      on_click(window, pane, lparam);
      return 0;
    case kWmLButtonDblClk:
      window.select_all = true;
      invalidate_pane(pane);
      return 0;
    case kWmSetFocus:
    case kWmKillFocus:
      invalidate_pane(pane);
      return 0;
    case kWmMouseWheel:
    case kWmMouseHWheel:
      on_wheel(window, message, wparam);
      return 0;
    // Also arrives when another window takes the capture, so an interrupted drag leaves no axis
    // behind for later moves to follow.
    case kWmCaptureChanged:
      window.result_drag = kDraggingNoThumb;
      window.result_drag_grab = 0.0F;
      invalidate_pane(pane);
      return 0;
    default:
      return def_window_proc(pane, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t batch_ocr_result_proc(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam) {
  return dispatch_batch_pane(pane, message, wparam, lparam, paint_result_pane, result_message);
}

}  // namespace tavn
