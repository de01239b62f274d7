#pragma once
// What a lattice row search expanded below a position, kept so that the next key's search of the
// same row can take those expansions in order instead of making them again. States below a
// position only have parents below it, so when no two states ever ranked alike the new search
// pops them in the same order; it re-walks only their edges that cross the position.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

struct RowReplay {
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
    std::uint32_t segments_at = 0;  // its path's segments, `depth` of them, in `segments`
  };
  std::vector<Pop> pops;  // every distinct state the search expanded below `below`, in order
  std::vector<const InputSegment*> segments;  // held by the storage of the row the replay belongs to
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
