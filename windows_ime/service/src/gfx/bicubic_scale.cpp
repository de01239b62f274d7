// SPDX-License-Identifier: Apache-2.0
#include "gfx/bicubic_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavn {
namespace {

// Four source positions and their Catmull-Rom weights: at whole positions it reproduces the
// pixel, so a scale of 1 copies.
struct Taps {
  // Clamped to the source, so near an edge the same position can appear more than once.
  std::array<std::uint32_t, 4> at{};
  std::array<float, 4> weight{};
};

Taps taps_for(float position, std::uint32_t size) {
  const float base = std::floor(position);
  const float t = position - base;
  const float t2 = t * t;
  const float t3 = t2 * t;
  Taps taps;
  // The weights add up to 1, which keeps a flat colour unchanged. At t = 0 they are 0, 1, 0, 0; at
  // t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
  taps.weight = {(-t3 + 2.0F * t2 - t) * 0.5F, (3.0F * t3 - 5.0F * t2 + 2.0F) * 0.5F,
                 (-3.0F * t3 + 4.0F * t2 + t) * 0.5F, (t3 - t2) * 0.5F};
  const auto last = static_cast<std::int64_t>(size) - 1;
  for (int k = 0; k < 4; ++k) {
    const double where = static_cast<double>(base) + k - 1;
    // Clamped before the cast, since a negative value has no defined unsigned result. Position
    // -0.25 has base -1 and wants -2, -1, 0, 1, which become 0, 0, 0, 1: the edge pixel is
    // repeated.
    taps.at[static_cast<std::size_t>(k)] =
        static_cast<std::uint32_t>(std::clamp<double>(where, 0.0, static_cast<double>(last)));
  }
  return taps;
}

std::vector<Taps> taps_along(std::uint32_t count, std::uint32_t source_size, float scale, float offset) {
  std::vector<Taps> taps(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Maps pixel centre to pixel centre. At scale 0.5 and offset 0, target pixel 0 lands on 0.5,
    // midway between source pixels 0 and 1.
    taps[i] = taps_for((static_cast<float>(i) + 0.5F + offset) / scale - 0.5F, source_size);
  }
  return taps;
}

// Adding a half rounds to nearest; clamping first keeps the sum at 255.5 at most, which still
// truncates to 255.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 255.0F) + 0.5F); }

}  // namespace

void draw_scaled_bicubic(Pixmap& target, const Pixmap& source, float scale, float offset_x, float offset_y) {
  // The negated comparison also turns away NaN. The target is then left as it was.
  if (!(scale > 0.0F) || !std::isfinite(scale)) return;
  const std::vector<Taps> columns = taps_along(target.width(), source.width(), scale, offset_x);
  const std::vector<Taps> rows = taps_along(target.height(), source.height(), scale, offset_y);
  // Positions grow from left to right, so the first column's lowest tap and the last column's
  // highest bound all the reads. This needs a target at least one pixel wide.
  const std::uint32_t first = columns.front().at[0];
  const std::uint32_t last = columns.back().at[3];
  // One source row mixed vertically, four channels a pixel, over the columns the target reads.
  std::vector<float> mixed(static_cast<std::size_t>(last - first + 1) * 4);
  for (std::uint32_t y = 0; y < target.height(); ++y) {
    const Taps& row = rows[y];
    // The buffer is reused for each target row and the loop below adds to it, so it must start at
    // zero.
    std::fill(mixed.begin(), mixed.end(), 0.0F);
    for (int k = 0; k < 4; ++k) {
      const float w = row.weight[static_cast<std::size_t>(k)];
      const auto words = source.row(row.at[static_cast<std::size_t>(k)]);
      for (std::uint32_t x = first; x <= last; ++x) {
        const std::uint32_t word = words[x];
        float* m = &mixed[static_cast<std::size_t>(x - first) * 4];
        m[0] += w * static_cast<float>((word >> 16) & 0xFF);
        m[1] += w * static_cast<float>((word >> 8) & 0xFF);
        m[2] += w * static_cast<float>(word & 0xFF);
        m[3] += w * static_cast<float>(word >> 24);
      }
    }
    const auto out = target.row(y);
    for (std::uint32_t x = 0; x < target.width(); ++x) {
      const Taps& column = columns[x];
      // Sums stay in floating point through both directions, so rounding happens once, at the end.
      std::array<float, 4> sum{};
      for (int k = 0; k < 4; ++k) {
        const float w = column.weight[static_cast<std::size_t>(k)];
        const float* m = &mixed[static_cast<std::size_t>(column.at[static_cast<std::size_t>(k)] - first) * 4];
        for (int c = 0; c < 4; ++c) sum[static_cast<std::size_t>(c)] += w * m[c];
      }
      // The filter's negative lobes can overshoot; premultiplied colour never exceeds its alpha.
      const std::uint8_t a = to_byte(sum[3]);
      const auto colour = [&](float v) { return std::min(to_byte(v), a); };
      out[x] = pack_pixel({colour(sum[0]), colour(sum[1]), colour(sum[2]), a});
    }
  }
}

}  // namespace tavn
