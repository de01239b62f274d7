// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result pane's two scrollbars and the routines its mouse and keyboard handling scrolls it
// with. The pane keeps no state of its own: scroll, bounds and drag are in its parent's record.
#include <cstdint>

#include "gfx/text_pane.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The record's scroll, bounds and thumb drag as the text pane reads them (no text, no focus).
TextPaneState result_pane_scroll_state(const BatchOcrWindow& window);

// The bars for the pane's current client rectangle; none when the pane has no window.
PaneScrollbars result_scrollbar_metrics(const BatchOcrWindow& window);

// Sets the scroll of that axis (kDraggingVerticalThumb or kDraggingHorizontalThumb; any other
// changes nothing) to value within [0, that axis's bound] and has the pane repainted without
// erasing. A value that is not a number scrolls to 0.
void batch_ocr_scroll_to(BatchOcrWindow& window, std::uint8_t axis, float value);

// Follows the dragged thumb to the mouse at (x, y) in the pane's client pixels.
void drag_result_scrollbar(BatchOcrWindow& window, float x, float y);

}  // namespace tavn
