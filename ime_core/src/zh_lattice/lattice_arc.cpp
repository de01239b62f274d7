// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_arc.h"

#include "ime_core/zh_lattice/flat_memo.h"

namespace tavn {

// Chains that extend the same chain share its links. They hold links by address, so growing links_
// must not move the earlier ones.
SegmentChain SegmentLinks::extend(SegmentChain chain, const InputSegment* segment) {
  SegmentLink& link = used_ < links_.size() ? links_[used_] : links_.emplace_back();
  ++used_;
  link.segment = segment;
  link.previous = chain;
  link.count = chain != nullptr ? chain->count + 1 : 1;
  return &link;
}

// The links stay allocated, and the next extend() overwrites them, so chains made before this call
// must no longer be read.
void SegmentLinks::clear() { used_ = 0; }

SegmentPieces segment_list(SegmentChain chain, RowStorage& storage) {
  const std::span<const InputSegment*> list = storage.place_pieces(chain ? chain->count : 0);
  std::size_t at = list.size();
  // A chain runs from its last segment to its first, so the list is filled from the back: three
  // links go to indexes 2, 1 and 0.
  for (const SegmentLink* link = chain; link != nullptr && at > 0; link = link->previous) {
    list[--at] = link->segment;
  }
  return list;
}

// Copies are remembered by the old data address, so arcs that shared a list or text still share
// one afterwards. Lists found at one address must therefore have one length.
void move_arcs_into(std::span<LatticeArc> arcs, RowStorage& storage) {
  FlatMemo<const void*, SegmentPieces, AddressHash> lists;
  FlatMemo<const void*, std::string_view, AddressHash> texts;
  for (LatticeArc& arc : arcs) {
    if (!storage.holds(arc.segments)) {
      if (const SegmentPieces* found = lists.find(arc.segments.data())) {
        arc.segments = *found;
      } else {
        arc.segments = lists.add(arc.segments.data(), storage.copy(arc.segments));
      }
    }
    if (!storage.holds(arc.text)) {
      if (const std::string_view* found = texts.find(arc.text.data())) {
        arc.text = *found;
      } else {
        arc.text = texts.add(arc.text.data(), storage.keep_text(arc.text));
      }
    }
  }
}

}  // namespace tavn
