// SPDX-License-Identifier: Apache-2.0
#include "gfx/colr_painter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "gfx/glyph_outline.h"

namespace tavn {
namespace {

// Below this a length, radius or angle span counts as none.
constexpr float kNearZero = 1.1920929e-7F;
// A radius the rasteriser's gradients cannot draw.
constexpr float kSmallestRadius = 1.0F / 4096.0F;

Color color_of(const ColrColor& c) {
  return {static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F, static_cast<float>(c.b) / 255.0F,
          static_cast<float>(c.a) / 255.0F};
}

// The total order of floats as integers: -0 before +0, and NaNs at the ends, so any offsets a
// font gives sort the same everywhere.
std::int32_t order_key(float f) {
  const auto bits = std::bit_cast<std::int32_t>(f);
  // A negative float's bits grow with its magnitude, so the 31 bits below the sign are flipped to
  // reverse that order. -0 (0x80000000) becomes -1, just below +0, which stays 0.
  return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}

// Pad is also the fallback for a value outside the enum.
SpreadMode spread_of(ColrExtend extend) {
  switch (extend) {
    case ColrExtend::Repeat:
      return SpreadMode::Repeat;
    case ColrExtend::Reflect:
      return SpreadMode::Reflect;
    case ColrExtend::Pad:
      break;
  }
  return SpreadMode::Pad;
}

// The rasteriser's gradients take offsets within 0..1 only.
std::vector<GradientStop> clamped_color_line(const std::vector<ColrStop>& stops) {
  // Sorted before clamping, as clamping keeps finite offsets in order: -0.5, 0.5, 1.7 become 0,
  // 0.5, 1.
  std::vector<GradientStop> line = colr_color_line(stops);
  for (GradientStop& stop : line) stop.offset = std::isfinite(stop.offset) ? std::clamp(stop.offset, 0.0F, 1.0F) : 0.0F;
  return line;
}

float unit_or_zero(float v) { return std::isfinite(v) ? std::clamp(v, 0.0F, 1.0F) : 0.0F; }

// The mix on the colour line is done in straight alpha, so the multiplication comes last, just
// before the bytes are stored. An opaque colour skips it.
Rgba8 premultiplied(Color c) {
  if (c.a != 1.0F) {
    c.r = unit_or_zero(c.r * c.a);
    c.g = unit_or_zero(c.g * c.a);
    c.b = unit_or_zero(c.b * c.a);
  }
  return {color_byte(c.r), color_byte(c.g), color_byte(c.b), color_byte(c.a)};
}

// Where on the colour line a point of font space lies; nothing where the gradient leaves it bare.
std::optional<float> radial_t(const ColrRadial& radial, Point p) {
  // Finds t so that p lies on the circle with centre c0 + t·cd and radius r0 + t·dr, which gives
  // qa·t² - 2·qb·t + qc = 0. With a shared centre, radii 10 and 20 and p at distance 15: qa =
  // -100, qb = 100, qc = 125, so the roots are -2.5 and 0.5.
  const Point cd{radial.c1.x - radial.c0.x, radial.c1.y - radial.c0.y};
  const float dr = radial.r1 - radial.r0;
  const Point pc{p.x - radial.c0.x, p.y - radial.c0.y};
  const float qa = cd.x * cd.x + cd.y * cd.y - dr * dr;
  const float qb = pc.x * cd.x + pc.y * cd.y + radial.r0 * dr;
  const float qc = pc.x * pc.x + pc.y * pc.y - radial.r0 * radial.r0;
  // Squaring also admits circles of negative radius. In the example above, t = -2.5 would mean
  // radius -15 and is rejected, while 0.5 means 15.
  const auto grown = [&](float t) { return radial.r0 + t * dr >= 0.0F; };
  // Without the square term the equation is linear and has one root, qc / (2·qb). The negated test
  // below also turns away a NaN qb.
  if (std::abs(qa) <= kNearZero) {
    if (!(std::abs(qb) > kNearZero)) return std::nullopt;
    const float t = qc / (2.0F * qb);
    if (!grown(t)) return std::nullopt;
    return t;
  }
  const float d = qb * qb - qa * qc;
  // No circle of the family passes through p, so the pixel stays bare.
  if (d < 0.0F) return std::nullopt;
  const float root = std::sqrt(d);
  const float t1 = (qb + root) / qa;
  const float t2 = (qb - root) / qa;
  // The larger circle is drawn over the smaller one, so the larger t wins where both exist.
  const float larger = std::max(t1, t2);
  const float smaller = std::min(t1, t2);
  if (grown(larger)) return larger;
  if (grown(smaller)) return smaller;
  return std::nullopt;
}

// The pixels of a gradient the rasteriser does not draw itself, over the whole picture.
template <class TOf>
std::optional<Pixmap> computed_picture(std::uint32_t width, std::uint32_t height, const Transform& to_pixels,
                                       const std::vector<ColrStop>& stops, ColrExtend extend, TOf&& t_of) {
  // Pixels are walked and mapped back to font space, so a transform that cannot be inverted yields
  // no picture and the fill paints nothing.
  const auto to_font = to_pixels.inverted();
  if (!to_font) return std::nullopt;
  auto picture = Pixmap::create(width, height);
  if (!picture) return std::nullopt;
  // The offsets stay unclamped here, unlike those handed to the rasteriser, because colr_color_at
  // can look up a colour at any t.
  const std::vector<GradientStop> line = colr_color_line(stops);
  if (line.empty()) return picture;
  for (std::uint32_t j = 0; j < height; ++j) {
    for (std::uint32_t i = 0; i < width; ++i) {
      // Sampled at the pixel's centre, hence the half.
      const Point p = to_font->map({static_cast<float>(i) + 0.5F, static_cast<float>(j) + 0.5F});
      const std::optional<float> t = t_of(p);
      if (!t) continue;
      picture->set_pixel(i, j, premultiplied(colr_color_at(line, colr_extend(*t, extend))));
    }
  }
  return picture;
}

}  // namespace

std::vector<GradientStop> colr_color_line(const std::vector<ColrStop>& stops) {
  std::vector<GradientStop> line;
  line.reserve(stops.size());
  for (const ColrStop& stop : stops) line.push_back({stop.offset, color_of(stop.color)});
  // Stability matters: two stops at one offset make a hard edge, and swapping them would swap the
  // colours on its sides.
  std::stable_sort(line.begin(), line.end(), [](const GradientStop& a, const GradientStop& b) {
    return order_key(a.offset) < order_key(b.offset);
  });
  return line;
}

Color colr_color_at(const std::vector<GradientStop>& sorted, float t) {
  if (sorted.empty()) return {0.0F, 0.0F, 0.0F, 0.0F};
  if (t <= sorted.front().offset) return sorted.front().color;
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    const GradientStop& a = sorted[k - 1];
    const GradientStop& b = sorted[k];
    // Written as a negation so that a NaN offset is passed over; a NaN t passes every stop and
    // ends at the last colour.
    if (!(t <= b.offset)) continue;
    // Between offsets 0.2 and 0.6, t = 0.3 gives f = 0.25. The 1.0 avoids dividing by a gap that
    // is not positive or is NaN, and takes b's colour.
    const float f = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1.0F;
    const Color c{a.color.r + f * (b.color.r - a.color.r), a.color.g + f * (b.color.g - a.color.g),
                  a.color.b + f * (b.color.b - a.color.b), a.color.a + f * (b.color.a - a.color.a)};
    // Offsets far apart or infinite can leave the mix outside the colours it lies between.
    for (const float v : {c.r, c.g, c.b, c.a}) {
      if (!std::isfinite(v) || v < 0.0F || v > 1.0F) return b.color;
    }
    return c;
  }
  return sorted.back().color;
}

float colr_extend(float t, ColrExtend extend) {
  switch (extend) {
    case ColrExtend::Repeat:
      return t - std::floor(t);
    case ColrExtend::Reflect: {
      // remainder gives -1..1, which is moved to 0..2 and folded at 1: 1.25 becomes -0.75, then
      // 1.25, then 0.75.
      float m = std::remainder(t, 2.0F);
      if (m < 0.0F) m += 2.0F;
      return m > 1.0F ? 2.0F - m : m;
    }
    case ColrExtend::Pad:
      break;
  }
  return t;
}

ColrPainter::ColrPainter(const FontFace& face, Pixmap glyph_picture, const Transform& base)
    : face_(&face), transforms_{base} {
  // This layer and the base transform are never popped, so front() and back() on both stacks are
  // valid, and each later mask and layer takes its size from this picture.
  layers_.push_back({std::move(glyph_picture), BlendMode::SourceOver});
}

void ColrPainter::outline_glyph(std::uint16_t glyph_id) {
  // Set before anything can fail: a glyph without a usable outline must paint nothing, whereas
  // Unset would make the next fill cover the whole picture.
  outline_state_ = OutlineState::Empty;
  outline_.reset();
  PathBuilder builder;
  if (!feed_glyph_outline(*face_, glyph_id, builder)) return;
  if (builder.verb_count() < 2) return;
  const auto path = std::move(builder).finish();
  if (!path) return;
  // Mapped to pixels at once, so transforms pushed between this call and the fill or clip don't
  // move the outline.
  auto mapped = path->transformed(current_transform());
  if (!mapped) return;
  outline_ = std::move(mapped);
  outline_state_ = OutlineState::Set;
}

void ColrPainter::push_clip() {
  // Uses up the pending outline. Without one, Unset or Empty alike, the clip hides everything.
  const std::optional<Path> path = outline_state_ == OutlineState::Set ? std::move(outline_) : std::nullopt;
  outline_state_ = OutlineState::Unset;
  outline_.reset();
  push_clip_path(path ? &*path : nullptr);
}

void ColrPainter::push_clip_box(float x_min, float y_min, float x_max, float y_max) {
  std::optional<Path> path;
  const bool finite = std::isfinite(x_min) && std::isfinite(y_min) && std::isfinite(x_max) && std::isfinite(y_max);
  // An inverted or non-finite box hides everything. The differences are tested too, as finite
  // corners such as -3e38 and 3e38 can lie infinitely far apart.
  if (finite && x_min <= x_max && y_min <= y_max && std::isfinite(x_max - x_min) && std::isfinite(y_max - y_min)) {
    PathBuilder builder;
    builder.move_to(x_min, y_min);
    builder.line_to(x_max, y_min);
    builder.line_to(x_max, y_max);
    builder.line_to(x_min, y_max);
    builder.close();
    // Transformed as a path rather than as two corners, so a rotated or skewed box keeps its
    // shape.
    if (const auto box = std::move(builder).finish()) path = box->transformed(current_transform());
  }
  push_clip_path(path ? &*path : nullptr);
}

void ColrPainter::push_clip_path(const Path* path) {
  auto mask = Mask::create(width(), height());
  if (!mask) return;
  if (path != nullptr) {
    fill_mask(*mask, *path, true);
    if (!clips_.empty()) {
      // Both masks have the base layer's size, so their rows (padding too) line up byte for byte.
      const std::span<const std::uint8_t> outer = clips_.back().bytes();
      const std::span<std::uint8_t> inner = mask->bytes();
      // The outer clip is folded into the new mask, so painting consults only the top one and
      // popping it restores the outer clip. Two half coverages of 128 give 64.
      for (std::size_t k = 0; k < inner.size(); ++k) inner[k] = multiply_coverage(outer[k], inner[k]);
    }
  }
  clips_.push_back(std::move(*mask));
}

void ColrPainter::pop_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

void ColrPainter::push_layer(std::uint8_t composite_mode) {
  // The cast relies on BlendMode listing its values in the order of the COLR mode numbers.
  const BlendMode blend =
      composite_mode < kBlendModeCount ? static_cast<BlendMode>(composite_mode) : BlendMode::SourceOver;
  auto picture = Pixmap::create(width(), height());
  if (!picture) return;
  layers_.push_back({std::move(*picture), blend});
}

void ColrPainter::pop_layer() {
  if (layers_.size() < 2) return;
  // Taken off the stack first, so that back() is then the layer beneath, the one to composite
  // onto.
  Layer top = std::move(layers_.back());
  layers_.pop_back();
  // The layer's content was already clipped as it was painted; the clip is not applied twice.
  draw_pixmap(layers_.back().picture, 0, 0, top.picture, 1.0F, top.blend, FilterQuality::Nearest);
}

void ColrPainter::push_transform(float xx, float yx, float xy, float yy, float dx, float dy) {
  // The new transform acts on points first, then the current one: under a scale of 2, a pushed
  // shift of 10 takes x = 1 to 11 and then to 22.
  transforms_.push_back(current_transform().then_after(Transform{xx, yx, xy, yy, dx, dy}));
}

void ColrPainter::pop_transform() {
  if (transforms_.size() > 1) transforms_.pop_back();
}

std::optional<Paint> ColrPainter::shader_of(const ColrPaint& paint, std::optional<Pixmap>& image) const {
  const auto as_paint = [](auto shader) {
    Paint p;
    p.shader = std::move(shader);
    return std::optional<Paint>(std::move(p));
  };
  const auto computed = [&](std::optional<Pixmap> picture) -> std::optional<Paint> {
    if (!picture) return std::nullopt;
    // Moved to the caller before its address is taken, as the pattern only points at the picture.
    // Its pixels are already placed, so its transform is the identity.
    image = std::move(picture);
    return as_paint(ImagePattern{&*image, FilterQuality::Nearest, 1.0F, Transform{}});
  };
  if (const auto* solid = std::get_if<ColrSolid>(&paint)) return as_paint(color_of(solid->color));
  if (const auto* linear = std::get_if<ColrLinear>(&paint)) {
    if (linear->stops.empty()) return std::nullopt;
    const Point p0 = linear->p0;
    const Point p1 = linear->p1;
    const Point d{linear->p2.x - p0.x, linear->p2.y - p0.y};
    const float q = d.x * d.x + d.y * d.y;
    // The gradient runs along the perpendicular to p0→p2, so p1 is moved onto it.
    Point p3 = p1;
    if (!(q <= kNearZero)) {
      // w is p1's share along the perpendicular (d.y, -d.x). For p0 = (0, 0), p1 = (10, 10), p2 =
      // (0, 5): w = 50 / 25 = 2 and p3 = (10, 0). When p2 falls on p0 there is no direction, and
      // p1 stays.
      const float w = ((p1.x - p0.x) * d.y - (p1.y - p0.y) * d.x) / q;
      p3 = {p0.x + w * d.y, p0.y - w * d.x};
    }
    return as_paint(LinearGradient{p0, p3, clamped_color_line(linear->stops), spread_of(linear->extend),
                                   current_transform()});
  }
  if (const auto* radial = std::get_if<ColrRadial>(&paint)) {
    if (radial->r0 <= kNearZero) {
      // A gradient from a point is the rasteriser's own.
      if (radial->r1 < 0.0F || std::abs(radial->r1) <= kSmallestRadius) return std::nullopt;
      std::vector<GradientStop> line = clamped_color_line(radial->stops);
      if (line.empty()) return std::nullopt;
      // A single stop has the same colour everywhere, so it becomes a solid fill.
      if (line.size() == 1) return as_paint(line.front().color);
      return as_paint(RadialGradient{radial->c0, radial->c1, radial->r1, std::move(line), spread_of(radial->extend),
                                     current_transform()});
    }
    // With a starting circle of real size, each pixel's t is solved here instead.
    return computed(computed_picture(width(), height(), current_transform(), radial->stops, radial->extend,
                                     [&](Point p) { return radial_t(*radial, p); }));
  }
  const auto& sweep = std::get<ColrSweep>(paint);
  // Undoes the bias and turns half turns into degrees: -1 is 0°, 0 is 180°, 1 is 360°.
  const float start = (sweep.start_angle + 1.0F) * 180.0F;
  const float end = (sweep.end_angle + 1.0F) * 180.0F;
  const float span = end - start;
  if (std::abs(span) <= kNearZero) return std::nullopt;  // every pixel would be transparent
  return computed(computed_picture(width(), height(), current_transform(), sweep.stops, sweep.extend,
                                   [&](Point p) -> std::optional<float> {
                                     float phi = std::atan2(p.y - sweep.center.y, p.x - sweep.center.x) * 57.29578F;
                                     phi = std::fmod(phi, 360.0F);
                                     if (phi < 0.0F) phi += 360.0F;
                                     // May fall outside 0..1, where the extend mode decides. A
                                     // sweep from 180° down to 0° has a negative span, and 90°
                                     // still gives -90 / -180 = 0.5.
                                     return (phi - start) / span;
                                   }));
}

void ColrPainter::paint_colr_glyph(const ColrPaint& paint) {
  // The outline serves one fill and is cleared even if nothing gets painted, so it cannot leak
  // into the next call.
  const OutlineState state = outline_state_;
  const std::optional<Path> outline = std::move(outline_);
  outline_state_ = OutlineState::Unset;
  outline_.reset();
  if (state == OutlineState::Empty) return;
  std::optional<Pixmap> image;  // outlives the paint that points at it
  const std::optional<Paint> shader = shader_of(paint, image);
  if (!shader) return;
  Pixmap& target = layers_.back().picture;
  const Mask* mask = clips_.empty() ? nullptr : &clips_.back();
  if (state == OutlineState::Set) {
    // The outline is already in pixels, hence the identity; the shader carries its own transform.
    fill_path(target, *outline, *shader, FillRule::NonZero, Transform{}, mask);
  } else {
    // Without an outline the fill covers the whole picture, bounded only by the current clip.
    fill_rect(target, Rect{0.0F, 0.0F, static_cast<float>(target.width()), static_cast<float>(target.height())},
              *shader, Transform{}, mask);
  }
}

// Moves the picture out, so the painter must not be used afterwards.
Pixmap ColrPainter::take_glyph_picture() && { return std::move(layers_.front().picture); }

}  // namespace tavn
