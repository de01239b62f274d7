// SPDX-License-Identifier: Apache-2.0
#include "gfx/paint.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavn {
namespace {

// cairo refuses images above 32,767 pixels a side; larger pictures are drawn window by window. A
// multiple of four keeps every window of a mask on a 4-byte boundary, as cairo wants its rows.
constexpr std::uint32_t kWindow = 32764;
// How far a flattened curve may stray from the true one, in pixels.
constexpr double kTolerance = 0.25;

constexpr std::array<cairo_operator_t, kBlendModeCount> kOperators = {
    CAIRO_OPERATOR_CLEAR,       CAIRO_OPERATOR_SOURCE,     CAIRO_OPERATOR_DEST,         CAIRO_OPERATOR_OVER,
    CAIRO_OPERATOR_DEST_OVER,   CAIRO_OPERATOR_IN,         CAIRO_OPERATOR_DEST_IN,      CAIRO_OPERATOR_OUT,
    CAIRO_OPERATOR_DEST_OUT,    CAIRO_OPERATOR_ATOP,       CAIRO_OPERATOR_DEST_ATOP,    CAIRO_OPERATOR_XOR,
    CAIRO_OPERATOR_ADD,         CAIRO_OPERATOR_SCREEN,     CAIRO_OPERATOR_OVERLAY,      CAIRO_OPERATOR_DARKEN,
    CAIRO_OPERATOR_LIGHTEN,     CAIRO_OPERATOR_COLOR_DODGE, CAIRO_OPERATOR_COLOR_BURN,  CAIRO_OPERATOR_HARD_LIGHT,
    CAIRO_OPERATOR_SOFT_LIGHT,  CAIRO_OPERATOR_DIFFERENCE, CAIRO_OPERATOR_EXCLUSION,    CAIRO_OPERATOR_MULTIPLY,
    CAIRO_OPERATOR_HSL_HUE,     CAIRO_OPERATOR_HSL_SATURATION, CAIRO_OPERATOR_HSL_COLOR, CAIRO_OPERATOR_HSL_LUMINOSITY,
};

cairo_matrix_t matrix_of(const Transform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.sx, t.ky, t.kx, t.sy, t.tx, t.ty);
  return m;
}

cairo_surface_t* image_window(std::uint32_t* words, std::uint32_t full_width, std::uint32_t x0, std::uint32_t y0,
                              std::uint32_t w, std::uint32_t h) {
  auto* data = reinterpret_cast<unsigned char*>(words + std::size_t{y0} * full_width + x0);
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h),
                                             static_cast<int>(full_width * 4));
}

cairo_surface_t* mask_window(const Mask& mask, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
  auto* data = const_cast<unsigned char*>(mask.bytes().data()) + std::size_t{y0} * mask.stride() + x0;
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_A8, static_cast<int>(w), static_cast<int>(h),
                                             static_cast<int>(mask.stride()));
}

// Runs draw(cr, mask window) over every window of a target of the given size, the context
// translated so that user space is the whole target's pixels.
template <class MakeSurface, class Draw>
void for_each_window(std::uint32_t width, std::uint32_t height, const Mask* mask, MakeSurface&& make, Draw&& draw) {
  if (mask != nullptr && (mask->width() != width || mask->height() != height)) return;
  for (std::uint32_t y0 = 0; y0 < height; y0 += kWindow) {
    for (std::uint32_t x0 = 0; x0 < width; x0 += kWindow) {
      const std::uint32_t w = std::min(kWindow, width - x0);
      const std::uint32_t h = std::min(kWindow, height - y0);
      cairo_surface_t* surface = make(x0, y0, w, h);
      cairo_surface_t* mask_surface = mask != nullptr ? mask_window(*mask, x0, y0, w, h) : nullptr;
      cairo_t* cr = cairo_create(surface);
      cairo_set_tolerance(cr, kTolerance);
      cairo_translate(cr, -static_cast<double>(x0), -static_cast<double>(y0));
      draw(cr, mask_surface);
      cairo_destroy(cr);
      if (mask_surface != nullptr) cairo_surface_destroy(mask_surface);
      cairo_surface_flush(surface);
      cairo_surface_destroy(surface);
    }
  }
}

template <class Draw>
void for_each_target_window(Pixmap& target, const Mask* mask, Draw&& draw) {
  for_each_window(
      target.width(), target.height(), mask,
      [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
        return image_window(target.words().data(), target.width(), x0, y0, w, h);
      },
      draw);
}

void add_path(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  const auto points = path.points();
  const auto weights = path.conic_weights();
  std::size_t at = 0;
  std::size_t conic = 0;
  Point current;
  for (const PathVerb verb : path.verbs()) {
    switch (verb) {
      case PathVerb::Move:
        current = points[at++];
        cairo_move_to(cr, current.x, current.y);
        break;
      case PathVerb::Line:
        current = points[at++];
        cairo_line_to(cr, current.x, current.y);
        break;
      case PathVerb::Quad:
      case PathVerb::Conic: {
        // A quadratic is the conic of weight 1; cairo takes neither, so each becomes a cubic.
        const Point c = points[at];
        const Point end = points[at + 1];
        at += 2;
        const float weight = verb == PathVerb::Conic ? weights[conic++] : 1.0F;
        const CubicControls controls = conic_as_cubic(current, c, end, weight);
        cairo_curve_to(cr, controls.first.x, controls.first.y, controls.second.x, controls.second.y, end.x, end.y);
        current = end;
        break;
      }
      case PathVerb::Cubic:
        cairo_curve_to(cr, points[at].x, points[at].y, points[at + 1].x, points[at + 1].y, points[at + 2].x,
                       points[at + 2].y);
        current = points[at + 2];
        at += 3;
        break;
      case PathVerb::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

cairo_extend_t extend_of(SpreadMode spread) {
  switch (spread) {
    case SpreadMode::Repeat:
      return CAIRO_EXTEND_REPEAT;
    case SpreadMode::Reflect:
      return CAIRO_EXTEND_REFLECT;
    case SpreadMode::Pad:
      break;
  }
  return CAIRO_EXTEND_PAD;
}

cairo_filter_t filter_of(FilterQuality filter) {
  switch (filter) {
    case FilterQuality::Bilinear:
      return CAIRO_FILTER_BILINEAR;
    case FilterQuality::Bicubic:
      return CAIRO_FILTER_BEST;
    case FilterQuality::Nearest:
      break;
  }
  return CAIRO_FILTER_NEAREST;
}

// The pattern's matrix maps the target's pixels to the shader's space.
bool lock_to(cairo_pattern_t* pattern, const Transform& shader_to_target) {
  const auto inverse = shader_to_target.inverted();
  if (!inverse) return false;
  const cairo_matrix_t m = matrix_of(*inverse);
  cairo_pattern_set_matrix(pattern, &m);
  return true;
}

void add_stops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
  for (const GradientStop& stop : stops) {
    cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.color.r, stop.color.g, stop.color.b, stop.color.a);
  }
}

// The source of a paint for one window; nothing when the paint cannot be made.
cairo_pattern_t* source_of(const Paint& paint, std::vector<cairo_surface_t*>& keep) {
  if (const auto* solid = std::get_if<Color>(&paint.shader)) {
    return cairo_pattern_create_rgba(solid->r, solid->g, solid->b, solid->a);
  }
  if (const auto* linear = std::get_if<LinearGradient>(&paint.shader)) {
    if (linear->stops.empty()) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(linear->start.x, linear->start.y, linear->end.x, linear->end.y);
    add_stops(pattern, linear->stops);
    cairo_pattern_set_extend(pattern, extend_of(linear->spread));
    if (!lock_to(pattern, linear->transform)) {
      cairo_pattern_destroy(pattern);
      return nullptr;
    }
    return pattern;
  }
  if (const auto* radial = std::get_if<RadialGradient>(&paint.shader)) {
    if (radial->stops.empty()) return nullptr;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(radial->start.x, radial->start.y, 0.0, radial->end.x,
                                                           radial->end.y, radial->radius);
    add_stops(pattern, radial->stops);
    cairo_pattern_set_extend(pattern, extend_of(radial->spread));
    if (!lock_to(pattern, radial->transform)) {
      cairo_pattern_destroy(pattern);
      return nullptr;
    }
    return pattern;
  }
  const auto& image = std::get<ImagePattern>(paint.shader);
  if (image.image == nullptr || image.image->width() > kWindow || image.image->height() > kWindow) return nullptr;
  auto* words = const_cast<std::uint32_t*>(image.image->words().data());
  cairo_surface_t* surface = image_window(words, image.image->width(), 0, 0, image.image->width(), image.image->height());
  keep.push_back(surface);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_filter(pattern, filter_of(image.filter));
  if (!lock_to(pattern, image.transform)) {
    cairo_pattern_destroy(pattern);
    return nullptr;
  }
  return pattern;
}

float opacity_of(const Paint& paint) {
  const auto* image = std::get_if<ImagePattern>(&paint.shader);
  return image != nullptr ? image->opacity : 1.0F;
}

// The mask window lies on the target window pixel for pixel, whatever user space is in effect
// (the window's offset, a stroke's transform).
void mask_by_window(cairo_t* cr, cairo_surface_t* mask) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_mask_surface(cr, mask, 0, 0);
  cairo_restore(cr);
}

// Fills the current path, or strokes it with the pen in the path's own space.
void draw_shape(cairo_t* cr, const Stroke* stroke, const Transform& path_space) {
  if (stroke == nullptr) {
    cairo_fill(cr);
    return;
  }
  cairo_save(cr);
  const cairo_matrix_t m = matrix_of(path_space);
  cairo_transform(cr, &m);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Sets the paint as the source and covers the current path (or clip) through the mask: filled
// when `how` is null, else stroked. The source is set in the target's pixels, before the path's
// transform applies to the pen.
void cover(cairo_t* cr, const Paint& paint, cairo_surface_t* mask, const Stroke* how, const Transform& path_space) {
  const bool stroke = how != nullptr;
  std::vector<cairo_surface_t*> keep;
  cairo_pattern_t* source = source_of(paint, keep);
  if (source == nullptr) {
    cairo_new_path(cr);
    return;
  }
  cairo_set_source(cr, source);
  cairo_set_operator(cr, kOperators[static_cast<std::size_t>(paint.blend)]);
  const float opacity = opacity_of(paint);
  if (stroke) {
    cairo_set_line_width(cr, how->width);
    cairo_set_miter_limit(cr, how->miter_limit);
    cairo_set_line_cap(cr, how->cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : how->cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, how->join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : how->join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
    const std::vector<double> dashes(how->dashes.begin(), how->dashes.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
  }
  if (mask == nullptr && opacity >= 1.0F) {
    draw_shape(cr, how, path_space);
  } else {
    // Through a mask or with opacity: the shape is drawn into a group, which is laid on the target
    // with the blend mode, through the mask, within the shape.
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw_shape(cr, how, path_space);
    cairo_pop_group_to_source(cr);
    if (opacity < 1.0F) {
      cairo_push_group(cr);
      cairo_paint_with_alpha(cr, opacity);
      cairo_pop_group_to_source(cr);
    }
    cairo_set_operator(cr, kOperators[static_cast<std::size_t>(paint.blend)]);
    if (mask != nullptr) {
      mask_by_window(cr, mask);
    } else {
      if (!stroke) {
        cairo_append_path(cr, shape);
        cairo_clip(cr);
      }
      cairo_paint(cr);
    }
    cairo_path_destroy(shape);
  }
  cairo_pattern_destroy(source);
  for (cairo_surface_t* surface : keep) cairo_surface_destroy(surface);
}

}  // namespace

void fill_path(Pixmap& target, const Path& path, const Paint& paint, FillRule rule, const Transform& transform,
               const Mask* mask) {
  for_each_target_window(target, mask, [&](cairo_t* cr, cairo_surface_t* mask_surface) {
    cairo_set_antialias(cr, paint.anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_save(cr);
    const cairo_matrix_t m = matrix_of(transform);
    cairo_transform(cr, &m);
    add_path(cr, path);
    cairo_restore(cr);  // the path stays in target pixels; the shader keeps its own transform
    cover(cr, paint, mask_surface, nullptr, {});
  });
}

void stroke_path(Pixmap& target, const Path& path, const Paint& paint, const Stroke& stroke,
                 const Transform& transform, const Mask* mask) {
  if (!(stroke.width > 0.0F) || !std::isfinite(stroke.width)) return;
  for_each_target_window(target, mask, [&](cairo_t* cr, cairo_surface_t* mask_surface) {
    cairo_set_antialias(cr, paint.anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // The stroke's width is in the path's space, as the transform scales it: cover strokes under
    // the transform, while the path, the shader and the mask stay in target pixels.
    cairo_save(cr);
    const cairo_matrix_t m = matrix_of(transform);
    cairo_transform(cr, &m);
    add_path(cr, path);
    cairo_restore(cr);
    cover(cr, paint, mask_surface, &stroke, transform);
  });
}

void fill_rect(Pixmap& target, const Rect& rect, const Paint& paint, const Transform& transform, const Mask* mask) {
  PathBuilder builder;
  builder.move_to(rect.left, rect.top);
  builder.line_to(rect.right, rect.top);
  builder.line_to(rect.right, rect.bottom);
  builder.line_to(rect.left, rect.bottom);
  builder.close();
  if (auto path = std::move(builder).finish()) fill_path(target, *path, paint, FillRule::NonZero, transform, mask);
}

void draw_pixmap(Pixmap& target, int x, int y, const Pixmap& source, float opacity, BlendMode blend,
                 FilterQuality filter, const Transform& transform, const Mask* mask) {
  // A source wider or taller than cairo takes is drawn piece by piece.
  for (std::uint32_t sy = 0; sy < source.height(); sy += kWindow) {
    for (std::uint32_t sx = 0; sx < source.width(); sx += kWindow) {
      const std::uint32_t sw = std::min(kWindow, source.width() - sx);
      const std::uint32_t sh = std::min(kWindow, source.height() - sy);
      const Transform place = transform.then_after(
          Transform::translate(static_cast<float>(x) + static_cast<float>(sx), static_cast<float>(y) + static_cast<float>(sy)));
      const auto inverse = place.inverted();
      if (!inverse) return;
      for_each_target_window(target, mask, [&](cairo_t* cr, cairo_surface_t* mask_surface) {
        cairo_surface_t* piece =
            image_window(const_cast<std::uint32_t*>(source.words().data()), source.width(), sx, sy, sw, sh);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(piece);
        cairo_pattern_set_filter(pattern, filter_of(filter));
        // A filter reading past the picture's edge finds the edge pixels, not transparency, so a
        // scaled picture keeps opaque edges.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        const cairo_matrix_t m = matrix_of(*inverse);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_save(cr);
        const cairo_matrix_t p = matrix_of(place);
        cairo_transform(cr, &p);
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_restore(cr);
        cairo_clip(cr);
        cairo_set_source(cr, pattern);
        cairo_set_operator(cr, kOperators[static_cast<std::size_t>(blend)]);
        if (mask_surface != nullptr) {
          if (opacity < 1.0F) {
            cairo_push_group(cr);
            cairo_paint_with_alpha(cr, opacity);
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, kOperators[static_cast<std::size_t>(blend)]);
          }
          mask_by_window(cr, mask_surface);
        } else {
          cairo_paint_with_alpha(cr, opacity);
        }
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(piece);
      });
    }
  }
}

void fill_mask(Mask& mask, const Path& path, bool anti_alias, FillRule rule, const Transform& transform) {
  for_each_window(
      mask.width(), mask.height(), nullptr,
      [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) { return mask_window(mask, x0, y0, w, h); },
      [&](cairo_t* cr, cairo_surface_t*) {
        cairo_set_antialias(cr, anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_save(cr);
        const cairo_matrix_t m = matrix_of(transform);
        cairo_transform(cr, &m);
        add_path(cr, path);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
      });
}

}  // namespace tavn
