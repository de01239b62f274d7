// SPDX-License-Identifier: Apache-2.0
// The interval side of candidate ordering: marginal gains and the comparisons that decide an order
// without exact arithmetic.
#include <algorithm>
#include <compare>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/candidate_selection.h"

namespace tavn {

namespace {

enum class KeyOrder : std::uint8_t { first, second, equal_points, undecided };

KeyOrder compare_key(const ScaledInterval& a, const ScaledInterval& b) {
  if (!a.lo.is_zero() && compare_scaled(a.lo, b.hi) > 0) return KeyOrder::first;
  if (compare_scaled(a.hi, b.lo) < 0) return KeyOrder::second;
  const bool points = compare_scaled(a.lo, a.hi) == 0 && compare_scaled(b.lo, b.hi) == 0;
  if (points && compare_scaled(a.lo, b.lo) == 0) return KeyOrder::equal_points;
  return KeyOrder::undecided;
}

// The emitted extensions of the surface that no other emitted extension of it is a proper prefix
// of: the candidates whose probability the surface's gain leaves out.
bool is_nearest_extension(std::string_view surface, std::string_view extension,
                          const std::vector<CandidateRecord>& emitted) {
  return std::none_of(emitted.begin(), emitted.end(), [&](const CandidateRecord& other) {
    const std::string_view between = other.surface;
    return between.size() < extension.size() && between.starts_with(surface) && extension.starts_with(between);
  });
}

}  // namespace

BoundsOrder compare_candidate_bounds(const CandidateRecord& a, const ScaledInterval& gain_a, const CandidateRecord& b,
                                     const ScaledInterval& gain_b) {
  const std::pair<const ScaledInterval*, const ScaledInterval*> keys[] = {
      {&gain_a, &gain_b}, {&a.utility, &b.utility}, {&a.probability, &b.probability}};
  for (const auto& [x, y] : keys) {
    switch (compare_key(*x, *y)) {
      case KeyOrder::first:
        return BoundsOrder::first;
      case KeyOrder::second:
        return BoundsOrder::second;
      case KeyOrder::undecided:
        return BoundsOrder::undecided;
      case KeyOrder::equal_points:
        break;
    }
  }
  const auto surfaces = a.surface <=> b.surface;  // bytewise, a proper prefix first
  if (surfaces < 0) return BoundsOrder::first;
  if (surfaces > 0) return BoundsOrder::second;
  return BoundsOrder::equal;
}

CandidateRecord clone_candidate_record(const CandidateRecord& record) { return record; }

PredictionResult<ScaledInterval> candidate_gain(const CandidateRecord& candidate,
                                                const std::vector<CandidateRecord>& emitted) {
  if (emitted.empty()) return candidate.utility;
  const std::string_view surface = candidate.surface;
  std::size_t covered = 0;  // characters of the longest emitted prefix
  ScaledInterval extensions = ScaledInterval::zero();
  for (const CandidateRecord& other : emitted) {
    if (surface.starts_with(other.surface)) covered = std::max(covered, count_char_starts(other.surface));
    if (other.surface.starts_with(surface) && is_nearest_extension(surface, other.surface, emitted)) {
      auto sum = interval_add(extensions, other.probability);
      if (!sum) return sum;
      extensions = *sum;
    }
  }
  auto uncovered = interval_sub_saturating(candidate.probability, extensions);
  if (!uncovered) return uncovered;
  return scale_interval_by_count(*uncovered, count_char_starts(surface) - covered);
}

}  // namespace tavn
