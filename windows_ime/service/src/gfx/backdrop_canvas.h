// SPDX-License-Identifier: Apache-2.0
#pragma once
// The drawing operations the generated backdrops are painted with, on a canvas of 960 × 720, and
// the seeded generator that places their stars and fibres, so a pattern is the same at every start.
#include <array>
#include <cstdint>
#include <span>

#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

inline constexpr std::uint32_t kBackdropCanvasWidth = 960;
inline constexpr std::uint32_t kBackdropCanvasHeight = 720;

// A linear congruential generator: each draw is in [0, 1).
class BackdropRandom {
 public:
  explicit BackdropRandom(std::uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525U + 1013904223U;
    return static_cast<float>(state_ >> 8) / 16777216.0F;
  }
  // Four draws in order, as every star and fibre takes them.
  std::array<float, 4> next_four() {
    std::array<float, 4> u{};
    for (float& v : u) v = next();
    return u;
  }

 private:
  std::uint32_t state_;
};

// Two or three colours at even positions from (x0, y0) to (x1, y1), padded; nothing when the
// rasteriser refuses the gradient.
void fill_path_gradient(Pixmap& canvas, const Path& path, std::span<const Color> colours, float x0, float y0,
                        float x1, float y1);
// The whole canvas, with the gradient from its top left corner to (x1, y1).
void fill_canvas_gradient(Pixmap& canvas, std::span<const Color> colours, float x1, float y1);
void stroke_cubic(Pixmap& canvas, Point p0, Point p1, Point p2, Point p3, Color colour, float width,
                  const Transform& transform = {});
// A straight line with the same stroke settings.
void stroke_line(Pixmap& canvas, Point from, Point to, Color colour, float width);
// The ellipse inside the rectangle at (x, y) of w × h; nothing for a size that is negative or not
// finite.
void fill_oval(Pixmap& canvas, float x, float y, float w, float h, Color colour);
void fill_solid(Pixmap& canvas, const Path& path, Color colour, const Transform& transform = {});

}  // namespace tavn
