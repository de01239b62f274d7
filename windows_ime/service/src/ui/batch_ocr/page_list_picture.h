// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page list as a picture of its laid-out size, apart from any device context, so that it can
// be looked at pixel by pixel and timed.
#include <optional>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The visible rows (selection, hover, focus ring, checkbox, number, label, status mark) and the
// thumb when the rows are taller than the list; none when the list is wider than a picture holds.
// focused: the list has the keyboard focus.
std::optional<Pixmap> paint_page_list_picture(const BatchOcrWindow& window, const ToolWindowColors& colors,
                                              FontStore& fonts, bool focused);

}  // namespace tavn
