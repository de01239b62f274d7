#pragma once
// The translate page's body: its card and divider, the recents column, the rows by kind and id,
// the recents' scroll thumb, and the page chrome over it all.
#include <memory>

#include "gfx/pixmap.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {

// preview_image: the picture "tr.image_preview" shows, or null for its drop hint.
void paint_translation_page(const FrameInputs& frame, const PageInputs& page, const Pixmap* preview_image);

}  // namespace tavn::settings_paint
