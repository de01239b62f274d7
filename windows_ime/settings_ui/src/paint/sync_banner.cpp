// SPDX-License-Identifier: Apache-2.0
// The sync page's banner: a phone, a monitor and a tablet, with double chevrons pointing from the
// monitor to the other two, drawn on a 280-unit-wide grid centred in the banner.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/icon_pen.h"
#include "paint/control_shapes.h"
#include "paint/paint_colors.h"
#include "paint/custom_rows.h"

namespace tavn::settings_paint {
namespace {

// Builds the banner's picture as three vector paths on a grid whose origin is the banner's centre,
// then fills or strokes them. banner_pens lays out the geometry for both public functions:
// sync_banner_shapes returns the finished paths with their unit and stroke width, and
// paint_sync_banner puts them on the target. Both get the unit from banner_unit, so the returned
// shapes and the painted picture agree. The device rectangles are shared too: a device's filled
// body and its outline come from the same constant.
struct Device {
  float x, y, width, height, radius;
};
constexpr Device kPhone{-107, -19, 20, 38, 3.5F};
constexpr Device kMonitor{-29, -24, 58, 40, 3};
constexpr Device kTablet{87, -21.5F, 32, 43, 4.5F};

void add_device(IconPen& pen, const Device& d) { pen.rounded_rect(d.x, d.y, d.width, d.height, d.radius); }

void add_segment(IconPen& pen, float a0, float b0, float a1, float b1) {
  pen.move(a0, b0);
  pen.line(a1, b1);
}

void add_chevron(IconPen& pen, float a0, float b0, float a1, float b1, float a2, float b2) {
  pen.move(a0, b0);
  pen.line(a1, b1);
  pen.line(a2, b2);
}

// The smaller of the display scale and the scale at which 280 units fill the width: at scale 1.5,
// a banner 336 wide gives 1.2 and one 500 wide keeps 1.5. The height plays no part; the drawing
// spans 48 units, from -24 to 24.
float banner_unit(const Rect& banner, float scale) {
  const float unit = std::min(scale, banner.width / 280.0F);
  return std::isnan(unit) ? scale : unit;
}

// The three pens of the banner, before their paths are finished.
struct BannerPens {
  IconPen bodies;
  IconPen monitor_base;
  IconPen outlines;
};

BannerPens banner_pens(const Rect& banner, float u) {
  const float cx = banner.x + banner.width / 2;
  const float cy = banner.y + banner.height / 2;
  BannerPens pens{IconPen(cx, cy, u), IconPen(cx, cy, u), IconPen(cx, cy, u)};

  for (const Device& d : {kPhone, kMonitor, kTablet}) add_device(pens.bodies, d);

  IconPen& base = pens.monitor_base;
  // The monitor's lower strip, from y 8 to the body's bottom at 16. Its bottom corners repeat
  // kMonitor's radius of 3, so a change to that rectangle has to be carried over here by hand.
  base.move(-29, 8);
  base.line(29, 8);
  base.line(29, 13);
  base.curve(29, 14.7F, 27.7F, 16, 26, 16);
  base.line(-26, 16);
  base.curve(-27.7F, 16, -29, 14.7F, -29, 13);
  base.close();
  base.move(-5, 16);
  base.line(5, 16);
  base.line(6, 22);
  base.line(-6, 22);
  base.close();
  // The foot starts at 21.5, half a unit above the stand's end at 22, so no gap opens between
  // them.
  base.rounded_rect(-9, 21.5F, 18, 2.5F, 1.2F);

  IconPen& outlines = pens.outlines;
  add_device(outlines, kPhone);
  add_segment(outlines, -100, -16, -94, -16);
  add_segment(outlines, -101, 15.5F, -93, 15.5F);
  add_device(outlines, kMonitor);
  add_device(outlines, kTablet);
  add_segment(outlines, 98, 17.5F, 108, 17.5F);
  // Each pair is centred in its gap: phone and monitor leave -87 to -29 free, with its middle at
  // -58, and the right side mirrors this at 58.
  add_chevron(outlines, -58, -6, -64, 0, -58, 6);
  add_chevron(outlines, -52, -6, -58, 0, -52, 6);
  add_chevron(outlines, 52, -6, 58, 0, 52, 6);
  add_chevron(outlines, 58, -6, 64, 0, 58, 6);
  return pens;
}

// Never thinner than one pixel: a unit of 0.5 would give 0.6 and is raised to 1.
float outline_width(float unit) { return std::max(1.2F * unit, 1.0F); }

}  // namespace

SyncBannerShapes sync_banner_shapes(const Rect& banner, float scale) {
  SyncBannerShapes shapes;
  shapes.unit = banner_unit(banner, scale);
  shapes.outline_width = outline_width(shapes.unit);
  BannerPens pens = banner_pens(banner, shapes.unit);
  // finish consumes the builder moved out of its pen, so a set of pens serves for one use only.
  shapes.bodies = std::move(pens.bodies.builder()).finish();
  shapes.monitor_base = std::move(pens.monitor_base.builder()).finish();
  shapes.outlines = std::move(pens.outlines.builder()).finish();
  return shapes;
}

void paint_sync_banner(Pixmap& target, const Rect& banner, float scale, const ToolWindowColors& palette) {
  const Color device_fill = blend(window_background(palette), 0.82F, text(palette), 0.18F);
  const Color line = blend(window_background(palette), 0.25F, text(palette), 0.75F);
  const float unit = banner_unit(banner, scale);
  BannerPens pens = banner_pens(banner, unit);
  fill_path_solid(target, std::move(pens.bodies.builder()), device_fill);
  fill_path_solid(target, std::move(pens.monitor_base.builder()), line);
  const auto outlines = std::move(pens.outlines.builder()).finish();
  // Stroked last, because the base's fill would otherwise cover the inner half of the monitor's
  // outline.
  if (outlines) stroke_path_round(target, *outlines, line, outline_width(unit));
}

}  // namespace tavn::settings_paint
