// SPDX-License-Identifier: Apache-2.0
#pragma once
// A finished lattice row as one key hands it to the next: the arcs in the order the row builder
// left them, where a resumed search splices, and the order in which they enter the lattice. The
// memo owns its rows and the lattice copies them once, so a row kept across many keys is neither
// copied back into the memo nor sorted again.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ime_core/zh_lattice/lattice_arc.h"
#include "ime_core/zh_lattice/row_replay.h"

namespace tavn {

struct KeptRow {
  RowExtent extent;
  std::vector<LatticeArc> arcs;          // plain before irregular, each part by span
  std::vector<LatticeArc> initial_arcs;  // the first-word arcs of the row at position 0
  std::vector<std::uint32_t> span_order;  // indices of `arcs` in lattice order
  std::shared_ptr<const RowReplay> replay;  // null where its search cannot be resumed
  std::shared_ptr<const RowStorage> storage;  // what the arcs and the replay point into
};

// The indices of the arcs ascending by (start, end, word), alike arcs in their given order.
std::vector<std::uint32_t> span_order_of(std::span<const LatticeArc> arcs);

}  // namespace tavn
