#include "ime_core/zh_lattice/lattice_arc.h"

#include "ime_core/zh_lattice/flat_memo.h"

namespace tavn {

SegmentChain SegmentLinks::extend(SegmentChain chain, const InputSegment* segment) {
  SegmentLink& link = used_ < links_.size() ? links_[used_] : links_.emplace_back();
  ++used_;
  link.segment = segment;
  link.previous = chain;
  link.count = chain != nullptr ? chain->count + 1 : 1;
  return &link;
}

void SegmentLinks::clear() { used_ = 0; }

SegmentPieces segment_list(SegmentChain chain, RowStorage& storage) {
  const std::span<const InputSegment*> list = storage.place_pieces(chain ? chain->count : 0);
  std::size_t at = list.size();
  for (const SegmentLink* link = chain; link != nullptr && at > 0; link = link->previous) {
    list[--at] = link->segment;
  }
  return list;
}

void move_pieces_into(std::span<LatticeArc> arcs, RowStorage& storage) {
  struct ListHash {
    std::uint64_t operator()(const InputSegment* const* list) const {
      return mix_key(reinterpret_cast<std::uintptr_t>(list));
    }
  };
  FlatMemo<const InputSegment* const*, SegmentPieces, ListHash> copies;
  for (LatticeArc& arc : arcs) {
    if (storage.holds(arc.segments)) continue;
    if (const SegmentPieces* found = copies.find(arc.segments.data())) {
      arc.segments = *found;
    } else {
      arc.segments = copies.add(arc.segments.data(), storage.copy(arc.segments));
    }
  }
}

}  // namespace tavn
