// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/kept_arc_splice.h"

#include <algorithm>

namespace tavn {

std::uint32_t splice_kept_arcs(std::span<const LatticeArc> kept, std::uint32_t kept_plain, std::uint16_t limit,
                               std::vector<LatticeArc>& out, std::size_t from, std::uint32_t new_plain) {
  const auto below = [limit](const LatticeArc& a) { return a.end < limit; };
  const auto kept_plain_end = kept.begin() + kept_plain;
  const auto plain_below = std::partition_point(kept.begin(), kept_plain_end, below);
  const auto irregular_below = std::partition_point(kept_plain_end, kept.end(), below);
  // The irregular ones first, so that the place of the plain ones has not moved yet.
  const auto fresh = out.begin() + static_cast<std::ptrdiff_t>(from);
  out.insert(fresh + new_plain, kept_plain_end, irregular_below);
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(from), kept.begin(), plain_below);
  return static_cast<std::uint32_t>((plain_below - kept.begin()) + new_plain);
}

}  // namespace tavn
