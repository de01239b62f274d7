#pragma once
// The keyboard preview row: rows of keys with what each types, with Shift, or its name.
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/row_kind.h"

namespace tavn::settings_paint {

void paint_keyboard_preview(Pixmap& target, FontStore& fonts, const std::vector<settings_model::PreviewKeyRow>& rows,
                            const settings_layout::Rect& row_rect, float scale, const ToolWindowColors& palette);

}  // namespace tavn::settings_paint
