// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/result_pane_scrolling.h"

#include <algorithm>

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"

namespace tavn {
namespace {

// Works out the pane's scrollbars and moves its scroll, all from values in the parent's record. A
// drag goes from the stored axis and grab through freshly measured bars to a scroll value, which
// batch_ocr_scroll_to clamps, stores and follows with a repaint; key and wheel steps join at that
// last call. An axis that is neither thumb is turned away on both routes.
bool scrolling_axis(std::uint8_t axis) { return axis == kDraggingVerticalThumb || axis == kDraggingHorizontalThumb; }

}  // namespace

TextPaneState result_pane_scroll_state(const BatchOcrWindow& window) {
  TextPaneState pane;
  pane.scroll_x = window.result_scroll.x;
  pane.scroll_y = window.result_scroll.y;
  pane.max_scroll_x = window.result_scroll_max.x;
  pane.max_scroll_y = window.result_scroll_max.y;
  pane.dragging_thumb = window.result_drag;
  pane.select_all = window.select_all;
  return pane;
}

PaneScrollbars result_scrollbar_metrics(const BatchOcrWindow& window) {
  const auto pane = batch_ocr_child(window, kBatchResultPaneId);
  if (!pane) return {};
  const auto client = get_client_rect(*pane);
  if (!client) return {};
  return text_pane_scrollbars(result_pane_scroll_state(window), static_cast<float>(client->width()),
                              static_cast<float>(client->height()), batch_ocr_scale(window.dpi));
}

void batch_ocr_scroll_to(BatchOcrWindow& window, std::uint8_t axis, float value) {
  if (!scrolling_axis(axis)) return;
  const bool vertical = axis == kDraggingVerticalThumb;
  float& scroll = vertical ? window.result_scroll.y : window.result_scroll.x;
  // With a bound of 100, a value of 130 stores 100; a bound of 0 keeps the scroll at 0.
  const float maximum = vertical ? window.result_scroll_max.y : window.result_scroll_max.x;
  // Written so that a value that is not a number lands on 0.
  scroll = value > 0.0F ? std::min(value, maximum) : 0.0F;
  // The scroll is already stored here, so a missing pane window skips only the repaint.
  if (const auto pane = batch_ocr_child(window, kBatchResultPaneId)) (void)invalidate_rect(*pane, std::nullopt, false);
}

void drag_result_scrollbar(BatchOcrWindow& window, float x, float y) {
  const std::uint8_t axis = window.result_drag;
  if (!scrolling_axis(axis)) return;
  const bool vertical = axis == kDraggingVerticalThumb;
  // Measured anew on each move, so a pane resized during the drag is followed with its new bar.
  const PaneScrollbars bars = result_scrollbar_metrics(window);
  const std::optional<PaneScrollbar>& bar = vertical ? bars.vertical : bars.horizontal;
  if (!bar) return;
  const float position = vertical ? y : x;
  const float maximum = vertical ? window.result_scroll_max.y : window.result_scroll_max.x;
  batch_ocr_scroll_to(window, axis, dragged_scroll(*bar, position, window.result_drag_grab, maximum));
}

}  // namespace tavn
