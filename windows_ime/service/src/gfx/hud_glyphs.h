// SPDX-License-Identifier: Apache-2.0
#pragma once
// The HUD's small drawings: the globe of the language pill, the keyboard of the latin pill, the
// still microphone of recording without animations and the close cross. Each is drawn around or
// from a point with the unit s (pixels per DIP).
#include "gfx/pixmap.h"

namespace tavn {

// Centred at (x, y).
void draw_hud_globe(Pixmap& target, float x, float y, float s, const Color& colour);
void draw_hud_keyboard(Pixmap& target, float x, float y, float s, const Color& colour);
void draw_hud_close_cross(Pixmap& target, float x, float y, float s, const Color& colour);

// In the waveform's area, from its top left corner (x, y).
void draw_hud_microphone(Pixmap& target, float x, float y, float s, const Color& colour);

}  // namespace tavn
