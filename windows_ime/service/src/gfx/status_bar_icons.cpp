// SPDX-License-Identifier: Apache-2.0
#include "gfx/status_bar_icons.h"

#include <cmath>

#include "gfx/icon_pen.h"

namespace tavn {
namespace {

// The pen comes by value, so the points added here never reach the caller's pen. The outlines
// centre on (9, 9): this circle spans 2.2 to 15.8, where the poles and the equator end.
void globe(Pixmap& t, IconPen pen, Color c, float w) {
  pen.circle(9, 9, 6.8F);
  pen.move(9, 2.2F);
  pen.curve(5.2F, 5.4F, 5.2F, 12.6F, 9, 15.8F);
  pen.curve(12.8F, 12.6F, 12.8F, 5.4F, 9, 2.2F);
  pen.move(2.2F, 9);
  pen.line(15.8F, 9);
  stroke_icon_path(pen, t, c, w);
}

// Two pens, because the face and mouth are stroked while the eyes are filled.
void smiling_face(Pixmap& t, IconPen pen, IconPen eyes, Color c, float w) {
  pen.circle(9, 9, 6.8F);
  pen.move(5.6F, 10.6F);
  pen.curve(6.6F, 13, 11.4F, 13, 12.4F, 10.6F);
  stroke_icon_path(pen, t, c, w);
  eyes.circle(6.7F, 7.2F, 0.9F);
  eyes.circle(11.3F, 7.2F, 0.9F);
  fill_icon_path(eyes, t, c);
}

// The tail starts and ends at y = 12.4, the bubble's bottom edge (3 + 9.4).
void speech_bubble(Pixmap& t, IconPen pen, Color c, float w) {
  pen.rounded_rect(2.2F, 3, 13.6F, 9.4F, 2.2F);
  pen.move(5.4F, 12.4F);
  pen.line(5.4F, 15.4F);
  pen.line(8.6F, 12.4F);
  pen.move(5.4F, 6.4F);
  pen.line(12.6F, 6.4F);
  pen.move(5.4F, 9);
  pen.line(10.4F, 9);
  stroke_icon_path(pen, t, c, w);
}

// A corner radius of 3 is half the width of 6, which makes the ends fully round. The cradle's
// curve is lowest at y = 14, halfway along, and the stem starts there.
void microphone(Pixmap& t, IconPen pen, Color c, float w) {
  pen.rounded_rect(6, 1.5F, 6, 10, 3);
  pen.move(3, 8);
  pen.curve(3, 16, 15, 16, 15, 8);
  pen.move(9, 14);
  pen.line(9, 17);
  pen.move(5, 17);
  pen.line(13, 17);
  stroke_icon_path(pen, t, c, w);
}

void scan_frame(Pixmap& t, IconPen pen, Color c, float w) {
  // The corner radius is 1.8 (4 - 2.2) and k about 0.99, the control distance of
  // rounded_rect_path_alt. Each side stays open between 6.8 and 11.2.
  constexpr float k = 1.8F * 0.5523F;
  pen.move(2.2F, 6.8F);
  pen.line(2.2F, 4);
  pen.curve(2.2F, 4 - k, 4 - k, 2.2F, 4, 2.2F);
  pen.line(6.8F, 2.2F);
  pen.move(11.2F, 2.2F);
  pen.line(14, 2.2F);
  pen.curve(14 + k, 2.2F, 15.8F, 4 - k, 15.8F, 4);
  pen.line(15.8F, 6.8F);
  pen.move(15.8F, 11.2F);
  pen.line(15.8F, 14);
  pen.curve(15.8F, 14 + k, 14 + k, 15.8F, 14, 15.8F);
  pen.line(11.2F, 15.8F);
  pen.move(6.8F, 15.8F);
  pen.line(4, 15.8F);
  pen.curve(4 - k, 15.8F, 2.2F, 14 + k, 2.2F, 14);
  pen.line(2.2F, 11.2F);
  stroke_icon_path(pen, t, c, w);
}

// Of the rear sheet only the top and right edges are drawn, as an open line clear of the front
// sheet.
void stacked_documents(Pixmap& t, IconPen pen, Color c, float w) {
  pen.rounded_rect(2.6F, 5, 9.4F, 11.2F, 1.8F);
  pen.move(6.4F, 2.2F);
  pen.line(13.6F, 2.2F);
  pen.curve(14.6F, 2.2F, 15.4F, 3, 15.4F, 4);
  pen.line(15.4F, 12.8F);
  pen.move(5, 9);
  pen.line(9.6F, 9);
  pen.move(5, 12.2F);
  pen.line(9.6F, 12.2F);
  stroke_icon_path(pen, t, c, w);
}

// Appends to the caller's pen, by reference, so that the halo and the body in two_bubbles share
// one outline. The close joins the tail back to the bubble's bottom edge at y = 16.
void second_bubble(IconPen& pen) {
  pen.rounded_rect(8, 7.4F, 9.6F, 8.6F, 2.2F);
  pen.move(15.4F, 16);
  pen.line(15.4F, 17.8F);
  pen.line(13, 16);
  pen.close();
}

// The order of painting matters: first bubble, halo, body, glyph. The body's fill covers the inner
// half of the halo's stroke, leaving a gap of about 1.35 × s around it, and the glyph is in the
// background colour, so it shows only on top of the body.
void two_bubbles(Pixmap& t, const IconPen& origin, const IconColours& c, float s) {
  IconPen first = origin;
  first.rounded_rect(0.8F, 1.2F, 10.4F, 8.4F, 2.2F);
  first.move(3.4F, 9.6F);
  first.line(3.4F, 12);
  first.line(5.8F, 9.6F);
  first.move(3.5F, 7.8F);
  first.line(5.9F, 3);
  first.line(8.3F, 7.8F);
  first.move(4.4F, 6.1F);
  first.line(7.4F, 6.1F);
  stroke_icon_path(first, t, c.foreground, 1.5F * s);
  // The second bubble's halo in the background cuts the first where they overlap.
  IconPen halo = origin;
  second_bubble(halo);
  stroke_icon_path(halo, t, c.background, 2.7F * s);
  IconPen body = origin;
  second_bubble(body);
  fill_icon_path(body, t, c.foreground);
  IconPen glyph = origin;
  glyph.move(12.8F, 8.5F);
  glyph.line(12.8F, 9.2F);
  glyph.move(10.3F, 10.5F);
  glyph.line(15.3F, 10.5F);
  glyph.move(11.2F, 10.7F);
  glyph.curve(11.9F, 12.7F, 13.2F, 13.9F, 15.3F, 14.6F);
  glyph.move(14.4F, 10.7F);
  glyph.curve(13.7F, 12.7F, 12.4F, 13.9F, 10.3F, 14.6F);
  stroke_icon_path(glyph, t, c.background, 1.2F * s);
}

// One closed outline of 32 points. Sixteen steps of 22.5° start at the top and alternate between
// radius 7 and 5.2; each places two points about 14° apart, and the remaining 8.5° or so form the
// slope to the next radius.
void gear(Pixmap& t, IconPen pen, Color c, float w) {
  constexpr float kPi = 3.14159265F;
  bool first = true;
  for (int i = 0; i < 16; ++i) {
    const float theta = static_cast<float>(i) * kPi / 8.0F - kPi / 2.0F;
    const float r = i % 2 == 0 ? 7.0F : 5.2F;
    for (const float angle : {theta, theta + 0.24347344F}) {
      const float a = 9.0F + r * std::cos(angle);
      const float b = 9.0F + r * std::sin(angle);
      // Only the very first point moves the pen; another move would split the outline.
      if (first) pen.move(a, b);
      else pen.line(a, b);
      first = false;
    }
  }
  pen.close();
  pen.circle(9, 9, 2.3F);
  stroke_icon_path(pen, t, c, w);
}

}  // namespace

// A kind without a case, such as 0 or 2, draws nothing. Here scale sets only the stroke widths,
// while unit goes to the pen.
void draw_status_icon(Pixmap& target, std::uint8_t kind, float x, float y, float unit, float scale,
                      const IconColours& colours) {
  // Const and copied into each icon, so every path starts from the same origin; the smiling face
  // takes two copies.
  const IconPen pen(x, y, unit);
  const float width = 1.5F * scale;
  const Color c = colours.foreground;
  switch (kind) {
    case 1: globe(target, pen, c, width); break;
    case 3: smiling_face(target, pen, pen, c, width); break;
    case 4: speech_bubble(target, pen, c, width); break;
    case 5: microphone(target, pen, c, width); break;
    case 6: scan_frame(target, pen, c, width); break;
    case 7: stacked_documents(target, pen, c, width); break;
    case 8: two_bubbles(target, pen, colours, scale); break;
    case 9: gear(target, pen, c, width); break;
    default: break;
  }
}

}  // namespace tavn
