// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page list's painting, its scrollbar geometry, and the row hit test and thumb drag its mouse
// handling uses.
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/tool_labels.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

struct PageListScrollbar {
  PixelBox track;
  PixelBox thumb;
};

// Meaningful only while the rows are taller than the list.
PageListScrollbar page_list_scrollbar(const BatchOcrWindow& window);
// Follows a thumb drag to y; nothing without a drag.
void drag_page_list_thumb(BatchOcrWindow& window, float y);
// Whether y (list pixels) lies on a row.
bool page_list_hit_row(const BatchOcrWindow& window, float y);
// The lines a label shows in a row width at a font size.
std::vector<std::string> wrap_page_label(FontStore& fonts, std::string_view label, float size, float width);
// The whole list into dc (its WM_PAINT between BeginPaint and EndPaint, and WM_PRINTCLIENT).
void paint_batch_ocr_pages(const BatchOcrWindow& window, DeviceContext dc);

}  // namespace tavn
