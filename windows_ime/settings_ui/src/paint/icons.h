#pragma once
// The seventeen line icons of the settings window, drawn on an 18 × 18 grid scaled to their box,
// and the application icon the program carries.
#include "gfx/icon_pen.h"
#include "gfx/pixmap.h"
#include "layout/page_layout.h"
#include "model/icon_kind.h"

namespace tavn::settings_paint {

void paint_icon(Pixmap& target, settings_model::IconKind kind, const settings_layout::Rect& box, const Color& colour,
                float scale);


// The decoded 256 × 256 application icon, decoded at the first call; null when it does not decode.
const Pixmap* app_icon_pixmap();

}  // namespace tavn::settings_paint
