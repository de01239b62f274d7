// SPDX-License-Identifier: Apache-2.0
// The page list's procedure: keys move the selection, the mouse hovers, selects, ticks and drags
// the thumb, the wheel scrolls by three rows.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_panes.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/page_include_toggle.h"
#include "ui/batch_ocr/page_list_metrics.h"
#include "ui/batch_ocr/page_list_painting.h"
#include "ui/batch_ocr/page_selection.h"
#include "ui/batch_ocr/pane_messages.h"

namespace tavn {
namespace {

// Handles the list's window messages: dispatch_batch_pane finds the window record, answers what
// both panes share and passes the rest to list_message. Keys that move the selection and clicks on
// a row go through select_row and then refresh the whole window, while hover, wheel and thumb drag
// change the record and invalidate just the list. A drag spans several messages: the press sets
// list_dragging and takes the capture, moves scroll the list, and losing the capture ends it.
inline constexpr float kScrollbarStripDips = 14.0F;
// The drawn checkbox ends at 26 DIP; the wider zone lets a near miss still tick it.
inline constexpr float kCheckboxZoneDips = 36.0F;
inline constexpr float kWheelRows = 3.0F;

float row_pitch(const BatchOcrWindow& window) { return page_list_metrics(window).pitch; }

void invalidate_list(WindowHandle list) { (void)invalidate_rect(list, std::nullopt, false); }

void select_and_refresh(BatchOcrWindow& window, std::uint64_t index) {
  select_row(window, true, index);
  refresh_batch_ocr_window(window);
}

// The row a key moves the selection to; none for a key the list leaves to the default procedure.
std::optional<std::uint64_t> key_target(const BatchOcrWindow& window, std::uintptr_t key) {
  // This would wrap round for an empty list, so on_key has to turn that case away before calling.
  const std::uint64_t last = window.view.rows.size() - 1;
  // With nothing selected the keys count from row 0, so Down goes to row 1.
  const std::uint64_t current = window.selection.value_or(0);
  // A page is the number of whole rows that fit, and at least one, so that a very low list still
  // moves. At scale 1, a 300 px list with a 42 px pitch pages by 7 rows.
  const auto page = static_cast<std::uint64_t>(
      std::max(std::floor(window.layout.list_rect.height / row_pitch(window)), 1.0F));
  switch (key) {
    case kVkPageUp:
      // The comparison comes before the subtraction because the index is unsigned: from row 5 with
      // a page of 7 it would wrap instead of stopping at 0.
      return current > page ? current - page : 0;
    case kVkPageDown:
      return std::min(current + page, last);
    case kVkEnd:
      return last;
    case kVkHome:
      return 0;
    case kVkUp:
      return current > 0 ? current - 1 : 0;
    case kVkDown:
      return std::min(current + 1, last);
    default:
      return std::nullopt;
  }
}

std::intptr_t on_key(BatchOcrWindow& window, WindowHandle list, std::uintptr_t wparam, std::intptr_t lparam) {
  if (window.view.rows.empty()) return 0;
  if (wparam == kVkSpace) {
    // Space ticks or unticks the first row when nothing is selected.
    toggle_page_included(window, window.selection.value_or(0));
    return 0;
  }
  const std::optional<std::uint64_t> target = key_target(window, wparam);
  if (!target) return def_window_proc(list, kWmKeyDown, wparam, lparam);
  select_and_refresh(window, *target);
  return 0;
}

// Outside a drag, each move asks for the leave message again, because Windows drops such a request
// once it has been delivered. Without it, hover_row would stay set after the pointer had gone.
void on_mouse_move(BatchOcrWindow& window, WindowHandle list, std::intptr_t lparam) {
  const auto x = static_cast<float>(lparam_x(lparam));
  const auto y = static_cast<float>(lparam_y(lparam));
  // During a drag x is ignored, so the thumb keeps following a pointer that strays sideways off
  // the list, and hover stays as it was.
  if (window.list_dragging) {
    drag_page_list_thumb(window, y);
    return;
  }
  std::optional<std::uint64_t> hovered;
  // page_list_hit_row looks at y alone, so x is checked here. It also proves that the row exists,
  // which keeps the cast below within range.
  if (x >= 0.0F && x < window.layout.list_rect.width && page_list_hit_row(window, y)) {
    hovered = static_cast<std::uint64_t>(std::floor((y + window.list_scroll) / row_pitch(window)));
  }
  if (hovered != window.hover_row) {
    window.hover_row = hovered;
    invalidate_list(list);
  }
  (void)track_mouse_event(kTmeLeave, list);
}

void start_thumb_drag(BatchOcrWindow& window, WindowHandle list, float y) {
  const PixelBox thumb = page_list_scrollbar(window).thumb;
  const bool on_thumb = y >= thumb.y && y < thumb.y + thumb.height;
  // A press on the thumb remembers where it was gripped. A press elsewhere in the strip takes the
  // thumb by its middle, so the drag call below centres it on the pointer at once, as far as the
  // track allows.
  window.list_drag_grab = on_thumb ? y - thumb.y : thumb.height / 2.0F;
  // Must be set before drag_page_list_thumb, which does nothing without it.
  window.list_dragging = true;
  (void)set_capture(list);
  drag_page_list_thumb(window, y);
}

void on_click(BatchOcrWindow& window, WindowHandle list, std::intptr_t lparam) {
  (void)set_focus(list);
  const auto x = static_cast<float>(lparam_x(lparam));
  const auto y = static_cast<float>(lparam_y(lparam));
  const float s = batch_ocr_scale(window.dpi);
  const float pitch = row_pitch(window);
  const float viewport = window.layout.list_rect.height;
  // The painter draws a thumb on this same condition, so the strip takes clicks just when there is
  // a thumb to see; otherwise it belongs to the rows.
  const bool overflows = static_cast<float>(window.view.rows.size()) * pitch > viewport;
  if (overflows && x >= window.layout.list_rect.width - kScrollbarStripDips * s) {
    start_thumb_drag(window, list, y);
    return;
  }
  if (y < 0.0F || y >= viewport) return;
  // Read off the scroll before select_row runs, since that can move the list to bring a
  // half-hidden row into view.
  const auto row = static_cast<std::uint64_t>(std::floor((y + window.list_scroll) / pitch));
  if (row >= window.view.rows.size()) return;
  select_row(window, true, row);
  // A click in the checkbox zone selects the row as well as toggling it, and one refresh then
  // covers both.
  if (x < kCheckboxZoneDips * s) toggle_page_included(window, row);
  refresh_batch_ocr_window(window);
}

void on_wheel(BatchOcrWindow& window, WindowHandle list, std::uintptr_t wparam) {
  const float pitch = row_pitch(window);
  // Parts of a notch scroll in proportion. With a 42 px pitch, a delta of 120 gives 126 px and a
  // delta of 30 gives 31.5 px; the step is subtracted, so a positive delta moves towards the top.
  const float step = kWheelRows * pitch * static_cast<float>(wheel_delta(wparam)) / kWheelNotch;
  window.list_scroll = clamped_list_scroll(window.list_scroll - step, window.view.rows.size(),
                                           window.layout.list_rect.height, batch_ocr_scale(window.dpi));
  invalidate_list(list);
}

std::intptr_t list_message(BatchOcrWindow& window, WindowHandle pane, std::uint32_t message,
                           std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case kWmSetFocus:
    case kWmKillFocus:
      update_list_accessibility(window, message == kWmSetFocus);
      // The ring round the selected row depends on the focus, so it has to be repainted when the
      // focus comes or goes.
      invalidate_list(pane);
      return 0;
    case kWmKeyDown:
      return on_key(window, pane, wparam, lparam);
    case kWmMouseMove:
      on_mouse_move(window, pane, lparam);
      return 0;
    case kWmLButtonDown:
      on_click(window, pane, lparam);
      return 0;
    // Ends a drag however the capture was lost. Releasing the button only gives up the capture in
    // dispatch_batch_pane, and Windows then sends this message.
    case kWmCaptureChanged:
      window.list_dragging = false;
      return 0;
    case kWmMouseWheel:
      on_wheel(window, pane, wparam);
      return 0;
    case kWmMouseLeave:
      window.hover_row.reset();
      invalidate_list(pane);
      return 0;
    case kBatchRowCountMessage:
      return static_cast<std::intptr_t>(window.view.rows.size());
    case kBatchSelectRowMessage:
      // The index is taken from wparam as it comes; select_row clears the selection when it lies
      // past the last row.
      select_and_refresh(window, wparam);
      return 0;
    default:
      return def_window_proc(pane, message, wparam, lparam);
  }
}

}  // namespace

std::intptr_t batch_ocr_pages_proc(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam) {
  return dispatch_batch_pane(pane, message, wparam, lparam, paint_batch_ocr_pages, list_message);
}

}  // namespace tavn
