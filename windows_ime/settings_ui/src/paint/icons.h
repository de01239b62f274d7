// SPDX-License-Identifier: Apache-2.0
#pragma once
// The seventeen line icons of the settings window, drawn on an 18 × 18 grid scaled to their box,
// and the application icon the program carries.
#include <optional>

#include "gfx/icon_pen.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "layout/page_layout.h"
#include "model/icon_kind.h"

namespace tavn::settings_paint {

// One stroked path per icon: the grid's unit is the box's shorter side over 18 (the width's alone
// when the height is not a number), its origin the box's top-left corner.
struct IconDrawing {
  std::optional<Path> path;  // none when it has fewer than two verbs or no finite bounds
  float stroke_width = 0.0F;
};
IconDrawing icon_path(settings_model::IconKind kind, const settings_layout::Rect& box, float scale);

void paint_icon(Pixmap& target, settings_model::IconKind kind, const settings_layout::Rect& box, const Color& colour,
                float scale);

// The decoded 256 × 256 application icon, decoded at the first call; null when it does not decode.
const Pixmap* app_icon_pixmap();

}  // namespace tavn::settings_paint
