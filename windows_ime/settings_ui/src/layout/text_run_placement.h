// SPDX-License-Identifier: Apache-2.0
#pragma once
// Moving laid-out lines as one block: by an offset, or vertically so that the ink of all of them
// together is centred on a height.
#include "gfx/font_store.h"
#include "layout/page_layout.h"

namespace tavn::settings_layout {

void move_lines(TextLines& lines, float dx, float dy);

// Each line measured at its own size and weight; lines without ink count −0.8/0.2 × size.
void ink_centre_lines(FontStore& fonts, TextLines& lines, float centre_y);

}  // namespace tavn::settings_layout
