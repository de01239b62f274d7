// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lengths every step of the candidate layout is computed from, derived once from what
// preparation kept.
#include <algorithm>
#include <cmath>

#include "render/candidate_layout.h"

namespace tavn {

inline constexpr float kPagingButtonSide = 19.2F;

struct LayoutSymbols {
  float t = 0.0F;       // font size
  float g = 0.0F;       // panel padding
  float v = 0.0F;       // the skin's minimum vertical padding
  float u = 0.0F;       // the skin's minimum item gap
  float k = 0.0F;       // a cell's vertical inset
  float label = 0.0F;   // label size
  float label_part = 0.0F;  // of a cell, taken by its index label and spacing
};

inline float label_size(float t, bool header_kind) { return (header_kind ? 15.0F : 12.0F) * t / 18.0F; }

inline LayoutSymbols layout_symbols(const PreparedCandidates& p) {
  LayoutSymbols s;
  s.t = p.font_size;
  s.g = static_cast<float>(layout_metric(p.metrics, 0));
  s.v = static_cast<float>(layout_metric(p.metrics, 2));
  s.u = static_cast<float>(layout_metric(p.metrics, 3));
  s.k = std::max(std::round(0.45F * s.g), s.v);
  s.label = label_size(s.t, p.header_kind);
  s.label_part = std::max(s.u, s.g + 2.0F) + p.nine_width + 4.0F;
  return s;
}

}  // namespace tavn
