// SPDX-License-Identifier: Apache-2.0
#pragma once
// Design lengths in DIP become whole physical pixels, each constant on its own: px(d) = d × scale
// rounded to the nearest integer, halves away from zero.
#include <cmath>

namespace tavn::settings_layout {

inline float nearest(float value) { return std::round(value); }

inline float px(float dip, float scale) { return nearest(dip * scale); }

// A position in the client area rounded to a whole pixel, halves upward wherever it lies: moved by
// whole pixels (a scroll), it rounds to its old rounding moved as far, above the top as below it.
inline float nearest_position(float value) { return std::floor(value + 0.5F); }

}  // namespace tavn::settings_layout
