// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the custom-row painters share inside this library.
#include <cstddef>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/page_model.h"

namespace tavn::settings_paint {

// The file drop zone of "offline.tools"; the layout's pinned item is its drop target.
void paint_drop_zone(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, const Rect& row_rect,
                     const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette);

void fill_disc(Pixmap& target, float cx, float cy, float radius, const Color& colour);

}  // namespace tavn::settings_paint
