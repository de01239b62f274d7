// SPDX-License-Identifier: Apache-2.0
#pragma once
// The painter of one colour glyph: the font's colour description (COLR layers and paint graphs)
// arrives as nine calls, which this turns into pixels of the glyph's own picture: outlines as
// paths, clips as coverage masks, groups as layers composited with a COLR composite mode, nested
// transforms, and solid, linear, radial and sweep fills.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "gfx/font_face.h"
#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

struct ColrColor {  // 8-bit straight RGBA, as the palette gives it
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const ColrColor&, const ColrColor&) = default;
};

struct ColrStop {
  float offset = 0.0F;
  ColrColor color;
  friend bool operator==(const ColrStop&, const ColrStop&) = default;
};

enum class ColrExtend : std::uint8_t { Pad, Repeat, Reflect };

struct ColrSolid {
  ColrColor color;
};
struct ColrLinear {
  Point p0, p1, p2;
  ColrExtend extend = ColrExtend::Pad;
  std::vector<ColrStop> stops;  // in the font's order
};
struct ColrRadial {
  Point c0;
  float r0 = 0.0F;
  Point c1;
  float r1 = 0.0F;
  ColrExtend extend = ColrExtend::Pad;
  std::vector<ColrStop> stops;
};
// Angles as the font stores them: half turns, biased by 1.
struct ColrSweep {
  Point center;
  float start_angle = 0.0F;
  float end_angle = 0.0F;
  ColrExtend extend = ColrExtend::Pad;
  std::vector<ColrStop> stops;
};
using ColrPaint = std::variant<ColrSolid, ColrLinear, ColrRadial, ColrSweep>;

class ColrPainter {
 public:
  // base: font units to pixels of the glyph picture; glyph_picture: the transparent picture drawn into.
  ColrPainter(const FontFace& face, Pixmap glyph_picture, const Transform& base);

  void outline_glyph(std::uint16_t glyph_id);
  void paint_colr_glyph(const ColrPaint& paint);
  void push_clip();
  void push_clip_box(float x_min, float y_min, float x_max, float y_max);
  void pop_clip();
  // mode: the COLR composite mode 0..27 (clear .. luminosity); others count as source-over.
  void push_layer(std::uint8_t composite_mode);
  void pop_layer();
  // (xx, yx, xy, yy, dx, dy): x' = xx·x + xy·y + dx, y' = yx·x + yy·y + dy, applied before the current one.
  void push_transform(float xx, float yx, float xy, float yy, float dx, float dy);
  void pop_transform();

  // The bottom layer; layers still pushed above it are dropped.
  Pixmap take_glyph_picture() &&;

  const Transform& current_transform() const { return transforms_.back(); }
  std::size_t layer_depth() const { return layers_.size(); }
  std::size_t clip_depth() const { return clips_.size(); }

 private:
  struct Layer {
    Pixmap picture;
    BlendMode blend;
  };
  enum class OutlineState : std::uint8_t { Unset, Empty, Set };

  std::uint32_t width() const { return layers_.front().picture.width(); }
  std::uint32_t height() const { return layers_.front().picture.height(); }
  // Pushes the clip of the path (nothing: a clip hiding everything).
  void push_clip_path(const Path* path);
  // The paint's shader; a computed picture it draws is kept in `image`. Nothing paints nothing.
  std::optional<Paint> shader_of(const ColrPaint& paint, std::optional<Pixmap>& image) const;

  const FontFace* face_;
  std::vector<Transform> transforms_;
  std::vector<Mask> clips_;
  std::vector<Layer> layers_;
  OutlineState outline_state_ = OutlineState::Unset;
  std::optional<Path> outline_;
};

// A colour line's stops as floats, ordered by offset (equal offsets in the font's order).
std::vector<GradientStop> colr_color_line(const std::vector<ColrStop>& stops);
// The colour at t of a colour line ordered as colr_color_line orders it; transparent without stops.
Color colr_color_at(const std::vector<GradientStop>& sorted, float t);
// t brought into the colour line as the extend mode repeats it; pad leaves it to the ends' colours.
float colr_extend(float t, ColrExtend extend);

// The exact rounding of k × m / 255, as nested clips multiply.
inline std::uint8_t multiply_coverage(std::uint8_t k, std::uint8_t m) {
  const unsigned t = unsigned{k} * m + 128U;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace tavn
