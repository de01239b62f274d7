// SPDX-License-Identifier: Apache-2.0
// The six generated backdrops, each painted bottom up onto the 960 × 720 canvas.
#include <array>
#include <cmath>

#include "gfx/backdrop_vector.h"

namespace tavn {
namespace {

// Paints each pattern from coordinates fixed for the 960 × 720 canvas: a gradient over the whole
// canvas first, then translucent shapes laid over it in drawing order. The palette gives the
// colours, while the seed only places the stars and linen fibres, which come from the generators
// beside the pattern lookup. Shapes run past the canvas edges so that their ends and closing lines
// stay out of sight. A path that cannot be finished is skipped and the rest of the pattern is
// still painted.
void paint_stars(Pixmap& canvas, Color colour, std::uint32_t seed, std::size_t count, float field_height) {
  for (const BackdropStar& star : backdrop_stars(seed, count, field_height)) {
    fill_oval(canvas, star.x, star.y, star.size, star.size, at_alpha(colour, star.alpha));
  }
}

// From (x0, y0) through one cubic to (x3, y3), then down past the canvas's bottom edge and back:
// the shape of a hill, a wave or a band.
std::optional<Path> ground_path(Point start, Point c1, Point c2, Point end, float left, float right) {
  // The closing edge at 780 lies 60 below the canvas. Callers pass the curve's own end positions
  // as left and right, which makes the sides vertical.
  PathBuilder b;
  b.move_to(start.x, start.y);
  b.cubic_to(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
  b.line_to(right, 780);
  b.line_to(left, 780);
  b.close();
  return std::move(b).finish();
}

}  // namespace

void paint_aurora(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed) {
  const std::array sky{c[0], c[1]};
  fill_canvas_gradient(canvas, sky, 820, 720);
  for (int i = 0; i < 4; ++i) {
    // Ribbons step down by 82: b is 0, 82, 164 and 246.
    const float b = 82.0F * static_cast<float>(i);
    PathBuilder ribbon;
    ribbon.move_to(-180, b + 440);
    ribbon.cubic_to(210, b + 70, 610, b + 570, 1070, b + 110);
    // Runs back from x 1070 to -180 below the first curve, so the two enclose a ribbon whose ends
    // are both off the canvas.
    ribbon.cubic_to(650, b + 730, 170, b + 180, -180, b + 610);
    ribbon.close();
    const Color k = i % 2 == 0 ? c[2] : c[3];
    const std::array colours{at_alpha(k, 0.04F), at_alpha(k, 0.34F), at_alpha(c[4], 0.02F)};
    if (auto path = std::move(ribbon).finish()) fill_path_gradient(canvas, *path, colours, 160, b + 120, 640, b + 590);
    // Traces the ribbon's upper edge a few pixels off it, starting at b + 448 where the ribbon
    // starts at b + 440.
    stroke_cubic(canvas, {-160, b + 448}, {220, b + 88}, {600, b + 555}, {1050, b + 120}, at_alpha(c[4], 0.13F), 1.2F);
  }
  // Last, so the stars lie over the ribbons. Their heights are scaled to 350: a draw of 0.5 puts a
  // star at 175.
  paint_stars(canvas, c[4], seed, 48, 350);
}

void paint_mist(Pixmap& canvas, const BackdropPalette& c) {
  const std::array sky{c[0], c[1]};
  fill_canvas_gradient(canvas, sky, 0, 720);
  // Drawn before the bands, so they veil it where they overlap.
  fill_oval(canvas, 630, 105, 170, 170, at_alpha(c[4], 0.78F));
  // The last two bands share a colour and differ by opacity; the four start at 0.36, 0.48, 0.60
  // and 0.72, growing denser towards the front.
  const std::array<Color, 4> band_colours{c[1], c[2], c[3], c[3]};
  for (int i = 0; i < 4; ++i) {
    // b is 290, 378, 466 and 554, so even the last band's left end, at 649, is above the canvas's
    // bottom.
    const float b = 88.0F * static_cast<float>(i) + 290.0F;
    PathBuilder band;
    band.move_to(-80, b + 95);
    band.cubic_to(100, b - 115, 270, b + 136, 440, b + 12);
    band.cubic_to(670, b - 105, 810, b - 14, 1050, b + 35);
    band.line_to(1050, 780);
    band.line_to(-80, 780);
    band.close();
    const std::array colours{at_alpha(band_colours[static_cast<std::size_t>(i)], 0.36F + 0.12F * static_cast<float>(i)),
                             at_alpha(c[0], 0.22F)};
    // The gradient spans 310 from b. For the last band that is 554 to 864, so the canvas ends at
    // 720 before the fade is complete.
    if (auto path = std::move(band).finish()) fill_path_gradient(canvas, *path, colours, 0, b, 0, b + 310);
  }
  for (int k = 0; k < 5; ++k) {
    const float o = 58.0F * static_cast<float>(k);
    stroke_cubic(canvas, {-60, 360 + o}, {240, 324 + o}, {610, 384 + o}, {1040, 350 + o}, at_alpha(c[0], 0.12F), 18);
  }
}

void paint_linen(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed) {
  const std::array ground{c[3], c[0], c[1]};
  fill_canvas_gradient(canvas, ground, 960, 720);
  PathBuilder fold;
  // The area below a slanting line from lower left to upper right, closed outside the canvas.
  fold.move_to(-50, 570);
  fold.line_to(1010, 100);
  fold.line_to(1010, 760);
  fold.line_to(-50, 760);
  fold.close();
  const std::array fold_colours{at_alpha(c[3], 0.38F), at_alpha(c[1], 0.45F)};
  if (auto path = std::move(fold).finish()) fill_path_gradient(canvas, *path, fold_colours, 0, 140, 680, 720);
  // Follows the fold's slanting edge: the control points lie almost on the straight line, which
  // passes about 410 at x 310 and 260 at x 650. Moving the fold means moving this stroke too.
  stroke_cubic(canvas, {-50, 570}, {310, 410}, {650, 260}, {1010, 100}, at_alpha(c[3], 0.72F), 2);
  for (const LinenFibre& fibre : linen_fibres(seed)) {
    stroke_line(canvas, fibre.from, fibre.to, fibre.light ? at_alpha(c[4], 0.10F) : at_alpha(c[3], 0.52F), 0.55F);
  }
  // Lays 138 thin threads 7 apart, each leaning 18 to the right on its way down. Their top ends
  // run from x 0 to 959, the canvas's full width.
  for (int o = 18; o <= 977; o += 7) {
    const float x = static_cast<float>(o);
    stroke_line(canvas, {x - 18, 0}, {x, 720}, at_alpha(c[2], 0.07F), 0.5F);
  }
}

void paint_tide(Pixmap& canvas, const BackdropPalette& c) {
  const std::array sky{c[0], c[1]};
  fill_canvas_gradient(canvas, sky, 720, 720);
  const std::array<Color, 5> wave_colours{c[1], c[1], c[2], c[2], c[3]};
  for (int i = 0; i < 5; ++i) {
    // Each wave sits 96 lower and is painted over the ones before. The last starts at 774, just
    // above the 780 where ground_path closes the shape.
    const float a = 96.0F * static_cast<float>(i);
    const std::array colours{at_alpha(wave_colours[static_cast<std::size_t>(i)], 0.52F), at_alpha(c[0], 0.18F)};
    if (auto path = ground_path({-80, a + 390}, {250, a + 570}, {610, a - 25}, {1040, a + 90}, -80, 1040)) {
      fill_path_gradient(canvas, *path, colours, 220, a + 130, 650, a + 570);
    }
    // The bright crest repeats the path's four points exactly; the faint line under it is the same
    // curve moved down by 9. All three must change together.
    stroke_cubic(canvas, {-80, a + 390}, {250, a + 570}, {610, a - 25}, {1040, a + 90}, at_alpha(c[4], 0.58F), 3);
    stroke_cubic(canvas, {-80, a + 399}, {250, a + 579}, {610, a - 16}, {1040, a + 99}, at_alpha(c[3], 0.08F), 1);
  }
}

void paint_dusk(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed) {
  const std::array sky{c[0], c[1], c[2]};
  fill_canvas_gradient(canvas, sky, 0, 720);
  fill_oval(canvas, 630, 190, 158, 158, at_alpha(c[2], 0.85F));
  // y0 to y3 are the heights of the ridge curve's four points and g is where the hill's gradient
  // starts. Each row below is 80 lower than the one before, so nearer hills cover farther ones.
  struct Hill {
    float y0, y1, y2, y3, g;
    Color top;
  };
  const std::array<Hill, 3> hills{{
      {540, 270, 690, 420, 360, at_alpha(c[3], 0.72F)},
      {620, 350, 770, 500, 440, at_alpha(c[0], 0.72F)},
      {700, 430, 850, 580, 520, at_alpha(c[0], 0.72F)},
  }};
  for (const Hill& hill : hills) {
    const std::array colours{hill.top, at_alpha(c[0], 0.9F)};
    if (auto path = ground_path({-40, hill.y0}, {220, hill.y1}, {600, hill.y2}, {1020, hill.y3}, -40, 1020)) {
      fill_path_gradient(canvas, *path, colours, 0, hill.g, 0, 780);
    }
  }
  paint_stars(canvas, c[4], seed, 20, 260);
}

void paint_garden(Pixmap& canvas, const BackdropPalette& c) {
  const std::array ground{c[4], c[0], c[1]};
  fill_canvas_gradient(canvas, ground, 880, 660);
  for (int p = 0; p < 3; ++p) {
    // Plants lean by -36, -13 and 10 degrees; the factor turns degrees into radians.
    const float theta = (23.0F * static_cast<float>(p) - 36.0F) * 0.017453292F;
    const float cos_t = std::cos(theta);
    const float sin_t = std::sin(theta);
    // Turns a plant about its foot at the local origin, then moves the foot to (810, 810), (900,
    // 640) or (990, 470). Stem, leaves and veins must all be drawn with it to stay joined.
    const Transform plant{cos_t, sin_t, -sin_t, cos_t, 810.0F + 90.0F * static_cast<float>(p),
                          810.0F - 170.0F * static_cast<float>(p)};
    stroke_cubic(canvas, {0, 0}, {-120, -160}, {40, -360}, {-70, -650}, at_alpha(c[3], 0.24F), 4, plant);
    const Color leaf_colour = p == 1 ? at_alpha(c[2], 0.32F) : at_alpha(c[3], 0.17F);
    for (int j = 0; j < 8; ++j) {
      // Mirrors every sideways distance below, so leaves alternate left and right up the stem.
      const float side = j % 2 == 0 ? -1.0F : 1.0F;
      const float u = 20.0F * std::sin(0.7F * static_cast<float>(j)) - 35.0F;
      // Leaf bases rise from 90 to 552 along a stem 650 tall. Up is negative y here, hence -v.
      const float v = 66.0F * static_cast<float>(j) + 90.0F;
      PathBuilder leaf;
      leaf.move_to(u, -v);
      leaf.cubic_to(u + 16 * side, -91 - v, u + 96 * side, -108 - v, u + 155 * side, -80 - v);
      leaf.cubic_to(u + 117 * side, -10 - v, u + 62 * side, 8 - v, u, -v);
      leaf.close();
      if (auto path = std::move(leaf).finish()) fill_solid(canvas, *path, leaf_colour, plant);
      // The vein starts at the leaf's base and stops short of the tip: 145 out against 155.
      stroke_cubic(canvas, {u, -v}, {u + 60 * side, -42 - v}, {u + 104 * side, -60 - v}, {u + 145 * side, -77 - v},
                   at_alpha(c[4], 0.3F), 1, plant);
    }
  }
}

}  // namespace tavn
