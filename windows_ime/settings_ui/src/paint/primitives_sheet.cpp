// SPDX-License-Identifier: Apache-2.0
#include "gfx/paint.h"
#include "layout/dip.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

namespace {

// Composes an open sheet over the page: black is laid over the whole target, then the sheet's
// pixels are filled through a rounded path and outlined. The dark theme gets the stronger
// darkening.
constexpr float kDarkScrim = 140.0F / 255.0F;
constexpr float kLightScrim = 82.0F / 255.0F;

}  // namespace

void dim_under_sheet(Pixmap& target, const ToolWindowColors& colours) {
  const float scrim = is_dark(colours) ? kDarkScrim : kLightScrim;
  // Each call darkens what is already there, so a page kept in its darkened state must not be
  // passed through again.
  fill_box(target, {0.0F, 0.0F, static_cast<float>(target.width()), static_cast<float>(target.height())},
           {0.0F, 0.0F, 0.0F, scrim});
}

void paint_sheet_panel(Pixmap& target, const Pixmap& sheet, const Rect& sheet_box, float scale,
                       const ToolWindowColors& colours) {
  // The darkening covers the whole target and so has to come before the sheet.
  dim_under_sheet(target, colours);
  paint_sheet_box(target, sheet, sheet_box, scale, colours);
}

void paint_sheet_box(Pixmap& target, const Pixmap& sheet, const Rect& sheet_box, float scale,
                     const ToolWindowColors& colours) {
  const float radius = settings_layout::px(12.0F, scale);
  // The sheet was painted in window coordinates, so the pattern needs no transform.
  if (const auto path = rounded_box_path(sheet_box, radius)) {
    ImagePattern pattern;
    pattern.image = &sheet;
    Paint paint;
    paint.shader = pattern;
    fill_path(target, *path, paint);
  }
  // Drawn after the fill because the outline lies inside the box, over the sheet's outermost
  // pixels.
  stroke_rounded_rect(target, sheet_box, radius, settings_layout::px(1.0F, scale), border(colours));
}

}  // namespace tavn::settings_paint
