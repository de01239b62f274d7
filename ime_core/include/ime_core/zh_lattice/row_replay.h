// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a lattice row search expanded below a position, kept so that the next key's search of the
// same row can take those expansions instead of making them again. States below a position only
// have parents below it, so the new search pushes them again, from the record, in the order the
// last one did: its heap takes the shape a fresh search's would, and alike states, which the heap
// leaves in the order of its shape, pop as they would there. It re-walks only their edges that
// cross the position, and stops where a state pops out of the order the last search expanded
// them in, as the arcs kept below the position came from that order.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

struct RowReplay {
  static constexpr std::uint32_t kNotExpanded = 0xFFFFFFFFu;

  struct Pop {
    std::string_view text;  // held by the storage of the row the replay belongs to
    bool on_index = true;
    std::uint32_t node = 0;
    std::uint16_t position = 0;
    std::uint16_t reach = 0;  // the furthest edge end its expansion followed, or its position
    SyllableEnds ends{};
    double score = 0.0;
    double priority = 0.0;
    std::uint64_t depth = 0;
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    PathFlags flags;
    // Its path's segments: those of the pop that pushed it (kNotExpanded for the root), then
    // `segment`, held by the storage of the row the replay belongs to.
    std::uint32_t parent = kNotExpanded;
    const InputSegment* segment = nullptr;
    std::uint32_t pushes_at = 0;    // its children in `pushes`
    std::uint32_t push_count = 0;
  };
  // A state pushed below `below`: what the heap compares it by, the search's seen key, the pop
  // that pushed it (kNotExpanded for the root) and the pop that expanded it (kNotExpanded when
  // it was skipped as seen).
  struct Push {
    std::string_view text;  // held by the storage of the row the replay belongs to
    double priority = 0.0;
    std::uint16_t position = 0;
    std::uint8_t nonplain = 0;
    std::uint8_t kind2 = 0;
    std::uint8_t cls = 0;
    std::uint32_t from = kNotExpanded;
    std::uint32_t pop = kNotExpanded;
  };

  std::vector<Pop> pops;  // every distinct state the search expanded below `below`, in order
  std::vector<Push> pushes;  // the root, then each pop's children below `below`, in push order
  std::uint16_t below = 0;
  // The row's arcs and first-word arcs from plain paths, which come before the irregular ones.
  std::uint32_t plain_arcs = 0;
  std::uint32_t plain_initial = 0;
};

// A row's last search and arcs, offered to its next search, which may take the pops and the
// finished arcs that end below `limit`.
struct RowResume {
  const RowReplay* replay = nullptr;
  const RowStorage* storage = nullptr;  // what the replay and the arcs point into
  std::span<const LatticeArc> arcs;
  std::span<const LatticeArc> initial;
  std::uint16_t limit = 0;
};

}  // namespace tavn
