// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result pane's painting: the selected page's preview image fitted into the pane (or the
// reason it has none), or the recognised text as a scrolling text pane, as the tabs choose.
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The RGB(202, 69, 62) the preview's error text is drawn in.
inline constexpr Color kPreviewErrorColour{202.0F / 255.0F, 69.0F / 255.0F, 62.0F / 255.0F, 1.0F};

// Paints the pane's whole client area into dc (its WM_PAINT between BeginPaint and EndPaint, and
// WM_PRINTCLIENT). Nothing is painted when the pane has no window, its client area is wider than
// a picture can be, or the record has no fonts to draw text with; a record without settings paints
// in the default settings' colours.
void paint_result_pane(const BatchOcrWindow& window, DeviceContext dc);

}  // namespace tavn
