// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rows of the translate page, painted by kind and id. Internal to the page's painter.
#include <cstddef>
#include <vector>

#include "gfx/pixmap.h"
#include "layout/page_layout.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {

struct TranslationRow {
  std::size_t index = 0;
  const settings_model::PageRow& row;
  settings_layout::Rect box;
  std::vector<const settings_layout::HitItem*> items;
  std::vector<const settings_layout::Rect*> panels;
};

// The source and translation of a recent entry, side by side in its caption area; vertical for
// traditional Mongolian.
void paint_recent_caption(const FrameInputs& frame, const TranslationRow& row);
// The row's control: mode chips, language selectors, the preview well, the swap icon, buttons,
// the input well and the result block.
void paint_translation_control(const FrameInputs& frame, const PageInputs& page, const TranslationRow& row,
                               const Pixmap* preview_image);

}  // namespace tavn::settings_paint
