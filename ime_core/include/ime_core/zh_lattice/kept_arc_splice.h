// SPDX-License-Identifier: Apache-2.0
#pragma once
// A resumed lattice row keeps the last search's finished arcs that end below its resume limit
// and finishes only the spans from the limit on. A finished row lists its plain arcs before its
// irregular ones, each part by span end, so the kept arcs go in at two places.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

// `kept` is the last row (its first kept_plain arcs plain); `out` from `from` on holds the new
// arcs, their first new_plain plain, all ending at or past the limit. Leaves in `out` from `from`
// on the row a fresh finish gives, and returns how many of its arcs are plain.
std::uint32_t splice_kept_arcs(std::span<const LatticeArc> kept, std::uint32_t kept_plain, std::uint16_t limit,
                               std::vector<LatticeArc>& out, std::size_t from, std::uint32_t new_plain);

}  // namespace tavn
