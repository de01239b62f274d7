// SPDX-License-Identifier: Apache-2.0
#pragma once
// Painting the batch OCR window: its surface (title, dividers, the selected page's name, the tab
// strip, the progress track, the empty-state picture, the border and the confirmation card) and
// its owner-drawn buttons and labels. Everything is drawn afresh into a picture and copied to the
// device context; the page list and the result pane paint themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The surface's texts in the interface language: the title and the open card's title and body
// (empty without a card).
struct BatchOcrSurfaceTexts {
  std::string title;
  std::string card_title;
  std::string card_body;
};
BatchOcrSurfaceTexts batch_ocr_surface_texts(const BatchOcrWindow& window);

// The window's surface for a client area of width × height pixels (each raised to at least 1);
// none when the width is beyond what a picture holds.
std::optional<Pixmap> paint_batch_ocr_surface(const BatchOcrWindow& window, float width, float height,
                                              const ToolWindowColors& colors, const BatchOcrSurfaceTexts& texts,
                                              FontStore& fonts);

// The card body's lines: each character joins the line unless the line with it would be wider
// than max_width, so a character wider than that stands alone on its line.
std::vector<std::string> wrap_by_characters(FontStore& fonts, std::string_view text, float size, float max_width);

// The whole client area into dc (WM_PAINT, and WM_PRINTCLIENT with the context it brings).
void paint_batch_ocr_frame(const BatchOcrWindow& window, DeviceContext dc);
// WM_PAINT: BeginPaint, the frame, EndPaint.
void paint_batch_ocr_window_dc(const BatchOcrWindow& window);
// WM_DRAWITEM of every owner-drawn child: the control painted at its size and copied to the item's
// context at the item rectangle's corner.
void draw_batch_ocr_item(const BatchOcrWindow& window, const DrawItem& item);

// One control into a picture of its size. state: draw_tool_icon's bits; result_tab_shown: the
// recognised text is shown rather than the preview; overlay_open: a confirmation card is up.
void paint_batch_ocr_control(Pixmap& target, std::uint64_t id, std::string_view caption, std::uint32_t state,
                             bool result_tab_shown, bool overlay_open, float s, const ToolWindowColors& colors,
                             FontStore& fonts);

}  // namespace tavn
