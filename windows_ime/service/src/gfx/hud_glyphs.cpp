// SPDX-License-Identifier: Apache-2.0
#include "gfx/hud_glyphs.h"

#include "gfx/icon_pen.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {

// Draws small HUD pictures from fixed measures multiplied by s, so that each keeps its proportions
// at any dpi. Solid parts are filled straight away as rounded rectangles. Line work is gathered
// first and then stroked, either in a PathBuilder that takes final pixel positions or in an
// IconPen that is given the origin and s up front and then takes unscaled coordinates.
void draw_hud_globe(Pixmap& target, float x, float y, float s, const Color& colour) {
  const float a = 6.8F * s;
  const float half_chord = 0.8660254F * a;  // where the lines a/2 above and below the equator meet the circle
  PathBuilder path;
  add_oval(path, x - a, y - a, 2.0F * a, 2.0F * a);
  add_oval(path, x - 0.42F * a, y - a, 0.84F * a, 2.0F * a);
  path.move_to(x - a, y);
  path.line_to(x + a, y);
  path.move_to(x - half_chord, y - a / 2.0F);
  path.line_to(x + half_chord, y - a / 2.0F);
  path.move_to(x - half_chord, y + a / 2.0F);
  path.line_to(x + half_chord, y + a / 2.0F);
  const auto finished = std::move(path).finish();
  if (!finished) return;
  stroke_path(target, *finished, Paint{colour}, Stroke{1.3F * s, 4.0F, LineCap::Round, LineJoin::Round});
}

void draw_hud_keyboard(Pixmap& target, float x, float y, float s, const Color& colour) {
  // The outline's stroke lies inside the 18 × 12 body.
  if (const auto body = rounded_rect_path_alt(x - 9.0F * s + 0.65F * s, y - 6.0F * s + 0.65F * s, 18.0F * s - 1.3F * s,
                                              12.0F * s - 1.3F * s, 2.5F * s)) {
    stroke_path(target, *body, Paint{colour}, Stroke{1.3F * s, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
  // Keys 1.6 wide at a pitch of 2.6 run from -6 to 4 * 2.6 - 6 + 1.6 = 6, so both rows are centred
  // on x.
  for (int j = 0; j < 5; ++j) {
    const float left = x - 6.0F * s + static_cast<float>(j) * 2.6F * s;
    fill_rounded_rect(target, left, y - 3.0F * s, 1.6F * s, 1.6F * s, 0.4F * s, colour);
    fill_rounded_rect(target, left, y - 0.4F * s, 1.6F * s, 1.6F * s, 0.4F * s, colour);
  }
  fill_rounded_rect(target, x - 4.0F * s, y + 2.4F * s, 8.0F * s, 1.6F * s, 0.8F * s, colour);
}

void draw_hud_close_cross(Pixmap& target, float x, float y, float s, const Color& colour) {
  IconPen pen(x, y, s);
  pen.move(-3.5F, -3.5F);
  pen.line(3.5F, 3.5F);
  pen.move(3.5F, -3.5F);
  pen.line(-3.5F, 3.5F);
  stroke_icon_path(pen, target, colour, 1.6F * s);
}

void draw_hud_microphone(Pixmap& target, float x, float y, float s, const Color& colour) {
  // A corner radius of half the width turns the rectangle into a capsule.
  fill_rounded_rect(target, x + 11.0F * s, y + 1.0F * s, 7.0F * s, 11.0F * s, 3.5F * s, colour);
  IconPen stand(x, y, s);
  stand.move(7.5F, 8.0F);
  stand.line(7.5F, 10.0F);
  // With both control points at 19, the curve's lowest point is 10 + 0.75 * 9 = 16.75; the stem
  // starting at 17 meets it within the stroke's width.
  stand.curve(7.5F, 19.0F, 21.5F, 19.0F, 21.5F, 10.0F);
  stand.line(21.5F, 8.0F);
  stand.move(14.5F, 17.0F);
  stand.line(14.5F, 20.0F);
  stand.move(11.0F, 20.0F);
  stand.line(18.0F, 20.0F);
  stroke_icon_path(stand, target, colour, 1.6F * s);
  fill_rounded_rect(target, x + 26.0F * s, y + 2.0F * s, 4.0F * s, 4.0F * s, 2.0F * s, colour);
}

}  // namespace tavn
