// SPDX-License-Identifier: Apache-2.0
// The on/off controls: check box, round check and toggle switch.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "paint/control_shapes.h"
#include "paint/shape_parts.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

using settings_layout::px;

MarkStroke checkbox_check_mark(const Rect& box, float scale) {
  // The mark is laid out on a grid 18 units wide, with the width setting the unit for both axes,
  // so the box is expected to be square. A box of 36 at the origin has unit 2 and its corner point
  // at (15.6, 24.4). The stroke follows scale rather than the box and stays at least one pixel
  // wide.
  const float unit = box.width / 18;
  const auto at = [&](float gx, float gy) { return Point{box.x + gx * unit, box.y + gy * unit}; };
  return {{at(5, 9.4F), at(7.8F, 12.2F), at(13.2F, 6.4F)}, std::max(1.8F * scale, 1.0F)};
}

void draw_checkbox(Pixmap& target, const Rect& box, bool checked, float scale, const ToolWindowColors& palette) {
  const float r = px(5, scale);
  if (checked) {
    fill_rounded_rect(target, box, r, accent(palette));
    stroke_mark(target, checkbox_check_mark(box, scale), on_accent(palette));
    return;
  }
  fill_rounded_rect(target, box, r, border(palette));
  // The clamps keep a box under two pixels from giving a negative inner size.
  const Rect inner{box.x + 1, box.y + 1, std::max(box.width - 2, 0.0F), std::max(box.height - 2, 0.0F)};
  fill_rounded_rect(target, inner, std::max(r - 1, 0.0F), field(palette));
}

MarkStroke radio_check_mark(const Rect& box, float scale) {
  const float cx = box.x + box.width / 2;
  const float cy = box.y + box.height / 2;
  // Here the grid is 16 units wide and centred on the box: with a width of 32 at the origin, e is
  // 2 and the mark's lowest point is (14, 21.6).
  const float e = box.width / 16;
  return {{Point{cx - 3.6F * e, cy + 0.2F * e}, Point{cx - e, cy + 2.8F * e}, Point{cx + 3.8F * e, cy - 2.6F * e}},
          std::max(1.6F * scale, 1.0F)};
}

void draw_radio(Pixmap& target, const Rect& box, bool selected, float scale, const ToolWindowColors& palette) {
  if (selected) {
    fill_rounded_rect(target, box, box.width / 2, accent(palette));
    stroke_mark(target, radio_check_mark(box, scale), on_accent(palette));
    return;
  }
  // The stroke straddles its path, so the radius is drawn in: at scale 1 half the 1.2 stroke is
  // 0.6, which fits in the 0.75 left at the box's edge.
  const float r = box.width / 2 - 0.75F * scale;
  const float cx = box.x + box.width / 2;
  const float cy = box.y + box.height / 2;
  if (!is_drawable_square(cx - r, cy - r, 2 * r)) return;
  PathBuilder ring;
  add_oval(ring, cx - r, cy - r, 2 * r, 2 * r);
  if (const auto path = std::move(ring).finish()) {
    stroke_path_round(target, *path, border(palette), std::max(1.2F * scale, 1.0F));
  }
}

ToggleSwitchGeometry toggle_switch_geometry(const Rect& box, bool on, bool rtl) {
  const auto [x, y, w, h] = box;
  // The knob's inset is 2/23 of the height in whole pixels, at least one. A height of 23 gives f =
  // 2, d = 19 and k = 1; 46 doubles all three.
  const float f = std::max(settings_layout::nearest(2 * h / 23), 1.0F);
  const float d = h - 2 * f;
  // The knob rests at the left when on and rtl agree: off in left-to-right, on in right-to-left.
  // Otherwise it rests at the right, f from the edge.
  const float knob_x = on == rtl ? x + f : x + w - f - d;
  const float knob_y = y + f;
  const float k = d / 19;
  // Each shadow grows evenly around the knob and then drops by 0.8 * k, so more of it shows below
  // than above.
  const auto shadow = [&](float grow, float alpha) {
    return Disc{{knob_x - grow / 2, knob_y + 0.8F * k - grow / 2, d + grow, d + grow}, Color{0, 0, 0, alpha}};
  };
  return {box, h / 2, {shadow(1.4F * k, 0.063F), shadow(0.6F * k, 0.117F), Disc{{knob_x, knob_y, d, d}, Color{1, 1, 1, 1}}}};
}

void draw_toggle_switch(Pixmap& target, const Rect& box, bool on, bool rtl, const ToolWindowColors& palette) {
  const ToggleSwitchGeometry geometry = toggle_switch_geometry(box, on, rtl);
  fill_rounded_rect(target, geometry.track, geometry.track_radius, on ? accent(palette) : track(palette));
  for (const Disc& disc : geometry.discs) {
    // A very low box can leave no room for the knob; a height of 2 gives d = 0, and such discs are
    // skipped.
    if (disc.box.width > 0) fill_rounded_rect(target, disc.box, disc.box.width / 2, disc.colour);
  }
}

}  // namespace tavn::settings_paint
