// SPDX-License-Identifier: Apache-2.0
// The panels' nine line icons, each drawn about its centre.
#include <array>
#include <cmath>
#include <numbers>

#include "gfx/icon_pen.h"
#include "gfx/panel_drawing.h"

namespace tavn {
namespace {

struct Centre {
  float x;
  float y;
};

// Both diagonals of the square of half side h.
void add_cross(IconPen& pen, float h) {
  pen.move(-h, -h);
  pen.line(h, h);
  pen.move(h, -h);
  pen.line(-h, h);
}

void draw_cross(Pixmap& t, Centre c, float s, const Color& colour) {
  IconPen pen(c.x, c.y, s);
  add_cross(pen, 4.5F);
  stroke_icon_path(pen, t, colour, 1.5F * s);
}

void draw_plus(Pixmap& t, Centre c, float s, const Color& colour) {
  IconPen pen(c.x, c.y, s);
  pen.move(-4.5F, 0.0F);
  pen.line(4.5F, 0.0F);
  pen.move(0.0F, -4.5F);
  pen.line(0.0F, 4.5F);
  stroke_icon_path(pen, t, colour, 1.5F * s);
}

void draw_gear(Pixmap& t, Centre c, float s, const Color& colour) {
  IconPen pen(c.x, c.y, s);
  // Each tooth rises from the rim (4.6) to its tip (6) and falls back, over 0.6 radians.
  constexpr std::array<std::array<float, 2>, 4> kTooth{{{-0.3F, 4.6F}, {-0.17F, 6.0F}, {0.17F, 6.0F}, {0.3F, 4.6F}}};
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0F;
    for (const auto& [offset, radius] : kTooth) {
      const float x = radius * std::cos(a + offset);
      const float y = radius * std::sin(a + offset);
      if (first) {
        pen.move(x, y);
      } else {
        pen.line(x, y);
      }
      first = false;
    }
  }
  pen.close();
  pen.circle(0.0F, 0.0F, 2.0F);
  stroke_icon_path(pen, t, colour, 1.2F * s);
}

// The pin on its 16-unit grid, whose top-left corner lies 8 units up and left of the centre.
IconPen pin_pen(Centre c, float u) { return IconPen(c.x - 8.0F * u, c.y - 8.0F * u, u); }

void add_pin_head(IconPen& pen) {
  pen.move(4.5F, 1.5F);
  pen.line(11.5F, 1.5F);
  pen.line(10.0F, 3.5F);
  pen.line(10.5F, 8.0F);
  pen.line(12.5F, 10.0F);
  pen.line(3.5F, 10.0F);
  pen.line(5.5F, 8.0F);
  pen.line(6.0F, 3.5F);
  pen.close();
}

void add_needle(IconPen& pen) {
  pen.move(8.0F, 10.0F);
  pen.line(8.0F, 15.0F);
}

void draw_pin(Pixmap& t, Centre c, float s, const Color& colour, bool slashed) {
  IconPen pen = pin_pen(c, 14.0F * s / 16.0F);
  add_pin_head(pen);
  add_needle(pen);
  if (slashed) {
    pen.move(1.5F, 1.5F);
    pen.line(14.5F, 14.5F);
  }
  stroke_icon_path(pen, t, colour, 1.4F * s);
}

// The small pin that marks a pinned row: a solid head.
void draw_pin_mark(Pixmap& t, Centre c, float s, const Color& colour) {
  const float u = 9.0F * s / 16.0F;
  IconPen head = pin_pen(c, u);
  add_pin_head(head);
  fill_icon_path(head, t, colour);
  IconPen needle = pin_pen(c, u);
  add_needle(needle);
  stroke_icon_path(needle, t, colour, 1.6F * u);
}

void draw_pencil(Pixmap& t, Centre c, float s, const Color& colour) {
  IconPen pen(c.x, c.y, 14.0F * s / 16.0F);
  pen.move(-6.0F, 6.0F);
  pen.line(-5.0F, 2.5F);
  pen.line(3.0F, -5.5F);
  pen.line(5.5F, -3.0F);
  pen.line(-2.5F, 5.0F);
  pen.close();
  stroke_icon_path(pen, t, colour, 1.4F * s);
}

// The cross is painted over the disc in the second colour, the background it stands on, so the
// icon reads as cut through on any fill, a highlighted row's too.
void draw_delete(Pixmap& t, Centre c, float s, const Color& colour, const Color& second) {
  IconPen disc(c.x, c.y, s);
  disc.circle(0.0F, 0.0F, 7.0F);
  fill_icon_path(disc, t, colour);
  IconPen cross(c.x, c.y, s);
  add_cross(cross, 2.6F);
  stroke_icon_path(cross, t, second, 1.5F * s);
}

void add_rect(IconPen& pen, float a, float b, float w, float h) {
  pen.move(a, b);
  pen.line(a + w, b);
  pen.line(a + w, b + h);
  pen.line(a, b + h);
  pen.close();
}

// A laptop (screen over its base line) beside a phone.
void draw_devices(Pixmap& t, Centre c, float s, const Color& colour) {
  IconPen pen(c.x, c.y, s);
  add_rect(pen, -5.5F, -3.0F, 7.0F, 4.5F);
  pen.move(-6.5F, 2.8F);
  pen.line(1.0F, 2.8F);
  add_rect(pen, 2.8F, -2.2F, 2.8F, 5.0F);
  stroke_icon_path(pen, t, colour, 0.8F * s);
}

}  // namespace

void draw_panel_icon(Pixmap& target, PanelIcon icon, float cx, float cy, float s, const Color& colour,
                     const Color& second) {
  const Centre c{cx, cy};
  switch (icon) {
    case PanelIcon::Cross: return draw_cross(target, c, s, colour);
    case PanelIcon::Plus: return draw_plus(target, c, s, colour);
    case PanelIcon::Gear: return draw_gear(target, c, s, colour);
    case PanelIcon::Pin: return draw_pin(target, c, s, colour, false);
    case PanelIcon::PinMark: return draw_pin_mark(target, c, s, colour);
    case PanelIcon::Unpin: return draw_pin(target, c, s, colour, true);
    case PanelIcon::Pencil: return draw_pencil(target, c, s, colour);
    case PanelIcon::Delete: return draw_delete(target, c, s, colour, second);
    case PanelIcon::Devices: return draw_devices(target, c, s, colour);
  }
}

}  // namespace tavn
