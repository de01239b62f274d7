// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/hud_parameters.h"

namespace tavn {
namespace {

// A fraction of an animation: NaN reads as nothing, anything else is held to 0..1.
double unit(double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0); }

double cube(double x) { return x * x * x; }

}  // namespace

double hud_progress(std::uint64_t elapsed_ms, std::uint64_t duration_ms) {
  const double duration = static_cast<double>(std::max<std::uint64_t>(duration_ms, 1));
  return std::min(static_cast<double>(elapsed_ms) / duration, 1.0);
}

double hud_enter_remaining(double enter_progress) { return cube(1.0 - unit(enter_progress)); }

double hud_exit_remaining(double exit_progress) {
  const double e = unit(exit_progress);
  return e * e;
}

std::uint8_t hud_alpha(double remaining) {
  return static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - unit(remaining))));
}

int hud_slide_px(float offset, std::uint32_t dpi, double remaining) {
  const double px = static_cast<double>(offset) * dpi / 96.0 * unit(remaining);
  // A broken offset moves nothing; a huge one is held where an int still holds it.
  if (!std::isfinite(px)) return 0;
  constexpr double kLimit = std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(std::clamp(px, -kLimit, kLimit)));
}

double hud_crossfade_weight(double transition_progress) { return 1.0 - cube(1.0 - unit(transition_progress)); }

}  // namespace tavn
