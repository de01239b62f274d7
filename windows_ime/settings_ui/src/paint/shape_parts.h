// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the control shapes' files share: stroking a three-point mark, the test a circle's square
// passes before it is drawn, and drawing a placed text.
#include "paint/control_shapes.h"

namespace tavn::settings_paint {

// Whether an offscreen picture for turned text of that many columns and rows is made: both at
// least 1 and fewer than 2^29 pixels in all, so a runaway box never allocates gigabytes.
bool offscreen_fits(float columns, float rows);

void stroke_mark(Pixmap& target, const MarkStroke& mark, const Color& colour);

// A finite square of positive side.
bool is_drawable_square(float x, float y, float side);

// At its baseline, or vertically in its box when it has one.
void draw_placed(Pixmap& target, FontStore& fonts, const TextPlacement& placed, const Color& colour);

}  // namespace tavn::settings_paint
