// SPDX-License-Identifier: Apache-2.0
#pragma once
// Filling and stroking paths, drawing pictures onto pictures and filling coverage masks: the 2D
// rasteriser under every painter (cairo), over the painters' own Pixmap.
#include <cstdint>
#include <variant>
#include <vector>

#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// By name, in the order of the COLR composite modes.
enum class BlendMode : std::uint8_t {
  Clear, Source, Destination, SourceOver, DestinationOver, SourceIn, DestinationIn, SourceOut, DestinationOut,
  SourceAtop, DestinationAtop, Xor, Plus, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, HardLight,
  SoftLight, Difference, Exclusion, Multiply, Hue, Saturation, Color, Luminosity,
};
inline constexpr std::size_t kBlendModeCount = 28;

enum class SpreadMode : std::uint8_t { Pad, Repeat, Reflect };
enum class FilterQuality : std::uint8_t { Nearest, Bilinear, Bicubic };
enum class FillRule : std::uint8_t { NonZero, EvenOdd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct GradientStop {
  float offset = 0.0F;
  Color color;
};

// Colours between the points; the transform maps gradient space to the target.
struct LinearGradient {
  Point start;
  Point end;
  std::vector<GradientStop> stops;
  SpreadMode spread = SpreadMode::Pad;
  Transform transform;
};

// From the point `start` (radius 0) to the circle around `end`.
struct RadialGradient {
  Point start;
  Point end;
  float radius = 0.0F;
  std::vector<GradientStop> stops;
  SpreadMode spread = SpreadMode::Pad;
  Transform transform;
};

struct ImagePattern {
  const Pixmap* image = nullptr;
  FilterQuality filter = FilterQuality::Nearest;
  float opacity = 1.0F;
  Transform transform;  // image space to the target
};

struct Paint {
  std::variant<Color, LinearGradient, RadialGradient, ImagePattern> shader = Color{};
  BlendMode blend = BlendMode::SourceOver;
  bool anti_alias = true;
};

struct Stroke {
  float width = 1.0F;
  float miter_limit = 4.0F;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  // Lengths on, off, on … along the path from its start; empty strokes it whole.
  std::vector<float> dashes{};
};

// Each draws nothing where the paint cannot be made (a gradient without stops, an image of no
// size). A mask, when given, has the target's size.
void fill_path(Pixmap& target, const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero,
               const Transform& transform = {}, const Mask* mask = nullptr);
void stroke_path(Pixmap& target, const Path& path, const Paint& paint, const Stroke& stroke,
                 const Transform& transform = {}, const Mask* mask = nullptr);
// The rectangle between its corners (left, top) and (right, bottom), under the transform.
void fill_rect(Pixmap& target, const Rect& rect, const Paint& paint, const Transform& transform = {},
               const Mask* mask = nullptr);
// source's top left at (x, y), then the transform.
void draw_pixmap(Pixmap& target, int x, int y, const Pixmap& source, float opacity = 1.0F,
                 BlendMode blend = BlendMode::SourceOver, FilterQuality filter = FilterQuality::Nearest,
                 const Transform& transform = {}, const Mask* mask = nullptr);
// Coverage of the path added into the mask (source-over of coverage).
void fill_mask(Mask& mask, const Path& path, bool anti_alias, FillRule rule = FillRule::NonZero,
               const Transform& transform = {});

}  // namespace tavn
