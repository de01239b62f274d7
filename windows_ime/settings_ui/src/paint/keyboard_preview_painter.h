// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keyboard preview row: rows of keys with what each types, with Shift, or its name.
#include <cstddef>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "model/row_kind.h"

namespace tavn::settings_paint {

// Thirteen and a half keys with twelve and a half gaps fill the row, but no key is narrower than
// 18 s: a narrow row lets its keys run past its edge.
struct KeyboardGeometry {
  float key_width = 0.0F;
  float gap = 0.0F;
  float pitch = 0.0F;  // key width + gap
  float key_height = 0.0F;
  float rim_radius = 0.0F;
  float face_radius = 0.0F;
  float top = 0.0F;  // of the first key row
  float left = 0.0F;
};
KeyboardGeometry keyboard_geometry(const settings_layout::Rect& row_rect, float scale);

// Key `key` of key row `row`, which starts `indent` pitches in.
settings_layout::Rect key_box(const KeyboardGeometry& geometry, std::size_t row, float indent, std::size_t key);

void paint_keyboard_preview(Pixmap& target, FontStore& fonts, const std::vector<settings_model::PreviewKeyRow>& rows,
                            const settings_layout::Rect& row_rect, float scale, const ToolWindowColors& palette);

}  // namespace tavn::settings_paint
