// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translate page's body: its card and divider, the recents column, the rows by kind and id,
// the recents' scroll thumb, and the page chrome over it all.
#include <optional>

#include "gfx/pixmap.h"
#include "layout/page_layout.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {

// preview_image: the picture "tr.image_preview" shows, or null for its drop hint.
void paint_translation_page(const FrameInputs& frame, const PageInputs& page, const Pixmap* preview_image);

// The recents' scroll thumb; none when the list fits or has no height.
std::optional<settings_layout::Rect> recents_thumb_rect(const settings_layout::RecentsLayout& recents, float scale,
                                                        bool rtl);

// Where a picture of that size lands in the preview well: scaled to touch the well's nearer
// edges with its proportions kept, centred.
settings_layout::Rect preview_image_box(const settings_layout::Rect& well, float image_width, float image_height);

}  // namespace tavn::settings_paint
