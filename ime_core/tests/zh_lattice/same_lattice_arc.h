// SPDX-License-Identifier: Apache-2.0
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn::testdata {

// Every field alike, the score bit for bit and the segments by value.
inline bool same_lattice_arc(const LatticeArc& a, const LatticeArc& b) {
  if (a.segments.size() != b.segments.size()) return false;
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    if (*a.segments[i] != *b.segments[i]) return false;
  }
  return a.ends == b.ends && a.text == b.text && std::bit_cast<std::uint64_t>(a.score) == std::bit_cast<std::uint64_t>(b.score) &&
         a.word == b.word && a.start == b.start && a.end == b.end && a.flags == b.flags && a.overflow == b.overflow &&
         a.exact == b.exact;
}

}  // namespace tavn::testdata
