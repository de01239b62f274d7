#pragma once
// Design lengths in DIP become whole physical pixels, each constant on its own: px(d) = d × scale
// rounded to the nearest integer, halves away from zero.
#include <cmath>

namespace tavn::settings_layout {

inline float nearest(float value) { return std::round(value); }

inline float px(float dip, float scale) { return nearest(dip * scale); }

}  // namespace tavn::settings_layout
