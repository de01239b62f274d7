// SPDX-License-Identifier: Apache-2.0
#pragma once
// A list of long texts (a recognition or translation result) laid out as one block: lines wrapped
// and stacked, right-aligned for a right-to-left text, or, for traditional Mongolian, one fixed-width
// column per line standing side by side in bands.
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "layout/page_layout.h"

namespace tavn::settings_layout {

// width: of the area in pixels; scale: the DPI factor.
TextBlockLayout layout_text_block(const std::vector<std::string>& texts, bool vertical, float width, float scale,
                                  FontStore& fonts);

}  // namespace tavn::settings_layout
