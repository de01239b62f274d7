// SPDX-License-Identifier: Apache-2.0
#include "gfx/fill_path_gradient.h"

#include <algorithm>
#include <cmath>

namespace tavn {
namespace {

bool is_number(const Color& c) { return !std::isnan(c.r) && !std::isnan(c.g) && !std::isnan(c.b) && !std::isnan(c.a); }

}  // namespace

std::optional<LinearGradient> vertical_gradient(float top, float bottom, std::span<const GradientStop> stops) {
  // Written as !(bottom > top), so a rectangle of zero height is refused along with an inverted
  // one.
  if (stops.empty() || !std::isfinite(top) || !std::isfinite(bottom) || !(bottom > top)) return std::nullopt;
  LinearGradient gradient;
  gradient.start = {0.0F, top};
  gradient.end = {0.0F, bottom};
  gradient.spread = SpreadMode::Pad;
  for (const GradientStop& stop : stops) {
    // Clamping would let a NaN offset through, so it is refused first; infinite offsets pass and
    // end at 0 or 1.
    if (std::isnan(stop.offset) || !is_number(stop.color)) return std::nullopt;
    gradient.stops.push_back({std::clamp(stop.offset, 0.0F, 1.0F), stop.color});
  }
  return gradient;
}

bool fill_path_gradient(Pixmap& target, const Path& path, const Rect& over, std::span<const GradientStop> stops,
                        const Mask* mask) {
  // The limit on the number of stops belongs to this function; vertical_gradient takes any number
  // but zero.
  if (stops.size() < 3 || stops.size() > 4) return false;
  // Only the top and bottom of the rectangle matter. It does not clip the path: parts above or
  // below it take the padded end colours.
  auto gradient = vertical_gradient(over.top, over.bottom, stops);
  if (!gradient) return false;
  fill_path(target, path, Paint{std::move(*gradient), BlendMode::SourceOver, true}, FillRule::NonZero, {}, mask);
  return true;
}

}  // namespace tavn
