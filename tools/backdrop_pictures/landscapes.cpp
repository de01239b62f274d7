// SPDX-License-Identifier: Apache-2.0
#include "landscapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gfx/backdrop_canvas.h"

namespace tavn {
namespace {

// Paints five landscape backdrops from back to front: sky first, then distant shapes, then nearer
// hills and small details, each covering what lies behind it, so the order of calls is part of the
// picture. Small helpers build closed paths or ovals from fixed coordinates and fill them on the
// shared canvas. Scattered details draw their numbers from generators started with constant seeds,
// so changing a seed, a count or the order of draws rearranges them.
Color hex(std::uint32_t rgb, float alpha = 1.0F) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0F, static_cast<float>((rgb >> 8) & 0xFF) / 255.0F,
          static_cast<float>(rgb & 0xFF) / 255.0F, alpha};
}

// The colours are spread from the top edge down to horizon. In every scene the land begins above
// that height, so the gradient's lower end is hidden behind it.
void sky(Pixmap& canvas, std::initializer_list<Color> colours, float horizon) {
  const std::vector<Color> stops(colours);
  fill_canvas_gradient(canvas, stops, 0, horizon);
}

// Ground below a line through the points, down past the bottom edge, shaded from top to bottom.
void ground(Pixmap& canvas, std::initializer_list<Point> line, Color top, Color bottom, float from_y, float to_y) {
  PathBuilder b;
  const std::vector<Point> points(line);
  // At least one point is needed, since front() and back() are undefined on an empty list. The
  // scenes pass ridges from x -20 to 980, which keeps the vertical sides out of the picture.
  b.move_to(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) b.line_to(points[i].x, points[i].y);
  b.line_to(points.back().x, 780);
  b.line_to(points.front().x, 780);
  b.close();
  const std::array colours{top, bottom};
  // finish() consumes the builder and may give no path, in which case nothing is drawn.
  if (auto path = std::move(b).finish()) fill_path_gradient(canvas, *path, colours, 0, from_y, 0, to_y);
}

// A rolling hill: one cubic from the left edge to the right.
void hill(Pixmap& canvas, float left_y, Point c1, Point c2, float right_y, Color top, Color bottom) {
  PathBuilder b;
  b.move_to(-40, left_y);
  b.cubic_to(c1.x, c1.y, c2.x, c2.y, 1000, right_y);
  b.line_to(1000, 780);
  b.line_to(-40, 780);
  b.close();
  // A cubic stays within the hull of its four points, so the smallest y is never below the curve's
  // top. For 430, 365, 445 and 392 it gives 365 while the curve peaks near 403, so the crest
  // already shows about a tenth of the blend towards the bottom colour.
  const float crest = std::min({left_y, c1.y, c2.y, right_y});
  const std::array colours{top, bottom};
  if (auto path = std::move(b).finish()) fill_path_gradient(canvas, *path, colours, 0, crest, 0, 740);
}

void polygon(Pixmap& canvas, std::initializer_list<Point> corners, Color colour) {
  PathBuilder b;
  // The first corner opens the outline and the rest extend it; closing joins the last to the
  // first, so callers do not repeat a corner.
  bool first = true;
  for (const Point p : corners) {
    if (first) b.move_to(p.x, p.y);
    else b.line_to(p.x, p.y);
    first = false;
  }
  b.close();
  if (auto path = std::move(b).finish()) fill_solid(canvas, *path, colour);
}

// Three overlapping ovals, placed by their top left corners. Size 90 at (90, 140) covers x 90 to
// 243 and y 108.5 to 203; the flattest oval forms the base.
void cloud(Pixmap& canvas, float x, float y, float size, Color colour) {
  fill_oval(canvas, x, y, size * 1.6F, size * 0.7F, colour);
  fill_oval(canvas, x + size * 0.35F, y - size * 0.35F, size * 0.9F, size * 0.8F, colour);
  fill_oval(canvas, x + size * 0.9F, y - size * 0.15F, size * 0.8F, size * 0.65F, colour);
}

// A felt tent: a round wall under a dome, with its door.
void yurt(Pixmap& canvas, float x, float y, float w, Color felt, Color shade, Color door) {
  polygon(canvas, {{x, y}, {x + w, y}, {x + w, y + w * 0.42F}, {x, y + w * 0.42F}}, felt);
  // The dome is a full oval centred on the wall's top edge, so its lower half falls over the wall
  // in the same colour. The band and the door must therefore come after it. With w 46 and y 452
  // the roof's top is near 439 and the wall's foot near 471.
  fill_oval(canvas, x - w * 0.04F, y - w * 0.28F, w * 1.08F, w * 0.56F, felt);
  polygon(canvas, {{x, y + w * 0.12F}, {x + w, y + w * 0.12F}, {x + w, y + w * 0.17F}, {x, y + w * 0.17F}}, shade);
  polygon(canvas, {{x + w * 0.42F, y + w * 0.18F}, {x + w * 0.58F, y + w * 0.18F}, {x + w * 0.58F, y + w * 0.42F},
                   {x + w * 0.42F, y + w * 0.42F}},
          door);
}

void pine(Pixmap& canvas, float x, float base, float height, Color colour) {
  for (int tier = 0; tier < 3; ++tier) {
    // Each tier starts 0.22 of the height below the last and is 0.48 tall, so the tiers overlap
    // and widen downwards. The lowest ends at 0.92 of the height: a tree of 40 on base 438 spans
    // 398 to about 435.
    const float top = base - height + static_cast<float>(tier) * height * 0.22F;
    const float bottom = top + height * 0.48F;
    const float half = height * (0.16F + 0.07F * static_cast<float>(tier));
    polygon(canvas, {{x, top}, {x + half, bottom}, {x - half, bottom}}, colour);
  }
}

void sprinkle(Pixmap& canvas, std::uint32_t seed, int count, Rect area, float min_size, float max_size, Color colour,
              float min_alpha, float max_alpha) {
  BackdropRandom random(seed);
  for (int i = 0; i < count; ++i) {
    // The draws sit in separate statements because C++ leaves the evaluation order of function
    // arguments open, and the sequence decides which number goes to which property.
    const float x = area.left + random.next() * (area.right - area.left);
    const float y = area.top + random.next() * (area.bottom - area.top);
    const float size = min_size + random.next() * (max_size - min_size);
    const float alpha = min_alpha + random.next() * (max_alpha - min_alpha);
    fill_oval(canvas, x, y, size, size, at_alpha(colour, alpha));
  }
}

void blades(Pixmap& canvas, std::uint32_t seed, int count, Rect area, Color colour) {
  BackdropRandom random(seed);
  for (int i = 0; i < count; ++i) {
    const float x = area.left + random.next() * (area.right - area.left);
    const float y = area.top + random.next() * (area.bottom - area.top);
    // With draws between 0 and 1, heights run from 6 to 20 and the tip leans up to 5 either way.
    const float h = 6.0F + random.next() * 14.0F;
    const float lean = (random.next() - 0.5F) * 10.0F;
    // The first control point is straight above the root, so a blade leaves the ground upright and
    // bends later. Height 10 and lean 4 put the tip 4 to the right and 10 up.
    stroke_cubic(canvas, {x, y}, {x, y - h * 0.4F}, {x + lean * 0.5F, y - h * 0.8F}, {x + lean, y - h}, colour, 1.2F);
  }
}

}  // namespace

void paint_grassland(Pixmap& canvas) {
  sky(canvas, {hex(0x8EC1E8), hex(0xCFE6F5), hex(0xF1F7EC)}, 430);
  // Ovals are given by top left corner and size, so the faint halo and the brighter disc share the
  // centre (620, 140); moving one means moving the other.
  fill_oval(canvas, 500, 20, 240, 240, hex(0xFFF8E0, 0.25F));
  fill_oval(canvas, 570, 90, 100, 100, hex(0xFFFBEA, 0.8F));
  cloud(canvas, 90, 140, 90, hex(0xFFFFFF, 0.75F));
  cloud(canvas, 330, 90, 60, hex(0xFFFFFF, 0.6F));
  cloud(canvas, 760, 170, 110, hex(0xFFFFFF, 0.7F));
  ground(canvas, {{-20, 400}, {80, 350}, {170, 372}, {260, 318}, {360, 362}, {470, 306}, {560, 352}, {650, 326},
                  {760, 366}, {860, 334}, {980, 384}},
         hex(0xA4BCCD), hex(0xC7D6DE), 300, 420);
  hill(canvas, 430, {250, 365}, {600, 445}, 392, hex(0xAED38B), hex(0x8DBE6A));
  hill(canvas, 505, {300, 430}, {640, 545}, 470, hex(0x92C468), hex(0x6FA84D));
  yurt(canvas, 560, 452, 46, hex(0xF7F4EC), hex(0xB9564A), hex(0x7A4A35));
  yurt(canvas, 628, 462, 34, hex(0xF3EFE4), hex(0xB9564A), hex(0x7A4A35));
  hill(canvas, 610, {260, 540}, {700, 650}, 560, hex(0x6FAA4C), hex(0x4A8433));
  blades(canvas, 5101, 520, {0, 600, 960, 730}, hex(0x3E7A2C, 0.45F));
  sprinkle(canvas, 5102, 90, {0, 590, 960, 720}, 2.5F, 5.0F, hex(0xFFF3A6), 0.7F, 1.0F);
}

void paint_snowland(Pixmap& canvas) {
  sky(canvas, {hex(0xB4CFE8), hex(0xDCE8F3), hex(0xF4F7FA)}, 420);
  fill_oval(canvas, 220, 70, 100, 100, hex(0xFFFFFF, 0.65F));
  ground(canvas, {{-20, 360}, {90, 300}, {190, 340}, {300, 270}, {420, 330}, {520, 290}, {640, 345}, {760, 282},
                  {870, 330}, {980, 310}},
         hex(0xC6D4E2), hex(0xE3EBF2), 270, 400);
  hill(canvas, 420, {280, 370}, {620, 450}, 400, hex(0xF6F9FC), hex(0xDCE6EF));
  for (int i = 0; i < 14; ++i) {
    // The fourteen trees stand 26 apart from x 470 to 808. The sine shifts their bases by up to 6
    // around 438, and i % 3 repeats the heights 40, 52 and 64.
    const float x = 470.0F + 26.0F * static_cast<float>(i);
    pine(canvas, x, 438.0F - 6.0F * std::sin(0.6F * static_cast<float>(i)), 40.0F + 12.0F * static_cast<float>(i % 3),
         hex(0x3C5963));
  }
  hill(canvas, 520, {320, 470}, {660, 560}, 500, hex(0xF8FAFD), hex(0xE1E9F1));
  // This line repeats the points of the hill just painted to trace its crest, so the two must
  // change together. It comes before the nearer hill, which can then cover it.
  stroke_cubic(canvas, {-40, 520}, {320, 470}, {660, 560}, {1000, 500}, hex(0xC5D4E3, 0.7F), 3);
  hill(canvas, 640, {240, 590}, {720, 680}, 600, hex(0xFFFFFF), hex(0xE6EDF4));
  stroke_cubic(canvas, {-40, 640}, {240, 590}, {720, 680}, {1000, 600}, hex(0xCBD8E6, 0.6F), 3);
  // The flakes come last and range over the whole height, so they fall in front of the hills and
  // trees too.
  sprinkle(canvas, 5201, 260, {0, 0, 960, 720}, 1.5F, 4.5F, hex(0xFFFFFF), 0.45F, 0.95F);
}

void paint_tianshan(Pixmap& canvas) {
  sky(canvas, {hex(0x5E9BD3), hex(0xA9CDEA), hex(0xE4F0F7)}, 380);
  cloud(canvas, 120, 110, 70, hex(0xFFFFFF, 0.55F));
  cloud(canvas, 690, 80, 80, hex(0xFFFFFF, 0.5F));
  ground(canvas, {{-20, 320}, {70, 262}, {150, 300}, {240, 240}, {330, 296}, {430, 250}, {520, 300}, {610, 236},
                  {700, 290}, {800, 248}, {890, 296}, {980, 270}},
         hex(0x94A9C0), hex(0xB7C7D6), 230, 360);
  // x and y place the summit, half sets the width of the slopes and cap the depth of the snow
  // below the summit.
  struct Peak {
    float x, y, half, cap;
  };
  const std::array<Peak, 5> peaks{{{180, 196, 120, 46}, {390, 150, 150, 60}, {590, 176, 140, 52}, {760, 140, 160, 64},
                                   {920, 200, 110, 40}}};
  for (const Peak& p : peaks) {
    polygon(canvas, {{p.x, p.y}, {p.x + p.half * 1.15F, 420}, {p.x - p.half * 1.15F, 420}}, hex(0x6C819A));
    // A darker triangle over the right part of the mountain makes its shaded side; it shares the
    // summit and the base line at 420.
    polygon(canvas, {{p.x, p.y}, {p.x + p.half * 0.7F, 420}, {p.x + p.half * 0.12F, 420}}, hex(0x5A6E87));
    const float drop = p.cap;
    // Similar triangles give the mountain's half width at the snow line, which keeps the cap's
    // outer corners on the slopes. For the first peak this is 120 * 1.15 * 46 / (420 - 196), about
    // 28.3.
    const float spread = p.half * 1.15F * drop / (420.0F - p.y);
    // The inner points lie at 0.78, 1.05 and 0.8 of the drop, which gives the snow a ragged lower
    // edge.
    polygon(canvas, {{p.x, p.y}, {p.x + spread, p.y + drop}, {p.x + spread * 0.45F, p.y + drop * 0.78F},
                     {p.x + spread * 0.1F, p.y + drop * 1.05F}, {p.x - spread * 0.35F, p.y + drop * 0.8F},
                     {p.x - spread, p.y + drop}},
            hex(0xF4F7FA));
  }
  // This hill's curve stays above y 420, so it hides the flat bases of the peaks.
  hill(canvas, 410, {260, 350}, {620, 430}, 380, hex(0x88AE70), hex(0x6E9A5A));
  PathBuilder lake;
  lake.move_to(140, 520);
  // One curve runs along the far shore to the right tip and the next returns along the near shore,
  // making a closed lens.
  lake.cubic_to(300, 478, 700, 478, 860, 515);
  lake.cubic_to(700, 548, 300, 552, 140, 520);
  lake.close();
  const std::array water{hex(0xA7D0E6), hex(0x7FB3D2)};
  if (auto path = std::move(lake).finish()) fill_path_gradient(canvas, *path, water, 0, 480, 0, 550);
  for (int i = 0; i < 5; ++i) {
    // Five ripples step down from y 500 to 532, each shifted right and 10 longer than the last,
    // from 220 to 260.
    const float y = 500.0F + 8.0F * static_cast<float>(i);
    stroke_line(canvas, {300.0F + 30.0F * static_cast<float>(i), y}, {520.0F + 40.0F * static_cast<float>(i), y},
                hex(0xFFFFFF, 0.35F), 1.5F);
  }
  hill(canvas, 590, {300, 540}, {660, 620}, 560, hex(0x6E9F52), hex(0x4F7F3C));
  blades(canvas, 5301, 360, {0, 600, 960, 730}, hex(0x3F6E2E, 0.4F));
  sprinkle(canvas, 5302, 70, {0, 580, 960, 720}, 2.5F, 5.0F, hex(0xF2E6FF), 0.7F, 1.0F);
}

void paint_desert(Pixmap& canvas) {
  sky(canvas, {hex(0xF1C084), hex(0xF8E0B8), hex(0xFBEFD8)}, 400);
  // Halo and disc are both centred on (690, 190).
  fill_oval(canvas, 560, 60, 260, 260, hex(0xFFF1D6, 0.3F));
  fill_oval(canvas, 635, 135, 110, 110, hex(0xFFF7E6, 0.95F));
  hill(canvas, 380, {300, 330}, {640, 400}, 360, hex(0xEBC48F), hex(0xDDAF74));
  hill(canvas, 470, {240, 400}, {560, 500}, 430, hex(0xE2B272), hex(0xCF9655));
  // The light edge uses the same points as the dune above it and must follow any change to them.
  stroke_cubic(canvas, {-40, 470}, {240, 400}, {560, 500}, {1000, 430}, hex(0xF7DEB5, 0.8F), 2.5F);
  hill(canvas, 590, {330, 500}, {700, 620}, 540, hex(0xD39A55), hex(0xB7783B));
  stroke_cubic(canvas, {-40, 590}, {330, 500}, {700, 620}, {1000, 540}, hex(0xF6D9A8, 0.8F), 2.5F);
  BackdropRandom random(5401);
  for (int i = 0; i < 170; ++i) {
    const float x = random.next() * 960.0F;
    const float y = 600.0F + random.next() * 120.0F;
    const float w = 20.0F + random.next() * 40.0F;
    // Each ripple is 20 to 60 long and bows upwards slightly, as both control points sit 3 above
    // its ends.
    stroke_cubic(canvas, {x, y}, {x + w * 0.3F, y - 3}, {x + w * 0.7F, y - 3}, {x + w, y}, hex(0xA86B33, 0.28F), 1.2F);
  }
}

void paint_starry(Pixmap& canvas) {
  sky(canvas, {hex(0x060C20), hex(0x14224A), hex(0x2E3B68)}, 600);
  PathBuilder band;
  band.move_to(-120, 560);
  band.cubic_to(200, 380, 560, 260, 1080, 40);
  band.line_to(1080, 260);
  band.cubic_to(600, 430, 260, 560, -120, 760);
  band.close();
  const std::array glow{hex(0xB9C6F2, 0.0F), hex(0xC9D2F7, 0.2F), hex(0xB9C6F2, 0.0F)};
  // The gradient runs across the slanting band, nearly at right angles to it. Its outer colours
  // have alpha 0 and the middle 0.2, so the glow fades out at both edges.
  if (auto path = std::move(band).finish()) fill_path_gradient(canvas, *path, glow, 405, 315, 478, 483);
  sprinkle(canvas, 5501, 520, {0, 0, 960, 600}, 0.8F, 2.4F, hex(0xF4F6FF), 0.3F, 1.0F);
  BackdropRandom random(5502);
  for (int i = 0; i < 14; ++i) {
    const float x = random.next() * 960.0F;
    const float y = random.next() * 420.0F;
    // Halo and core are offset by half their sizes, 6 and 1.8, so both centre on the drawn point.
    fill_oval(canvas, x - 6, y - 6, 12, 12, hex(0xCFD8FF, 0.18F));
    fill_oval(canvas, x - 1.8F, y - 1.8F, 3.6F, 3.6F, hex(0xFFFFFF));
  }
  hill(canvas, 560, {260, 500}, {640, 590}, 520, hex(0x121A36), hex(0x0A1024));
  // Felt and shade are the same colour here, so the wall band disappears and the warm door alone
  // stands out from the silhouette.
  yurt(canvas, 600, 596, 44, hex(0x0B1226), hex(0x0B1226), hex(0xF2B86A, 0.95F));
  hill(canvas, 650, {300, 610}, {700, 690}, 640, hex(0x0A1022), hex(0x05080F));
}

}  // namespace tavn
