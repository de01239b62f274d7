#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

SegmentChain SegmentLinks::extend(SegmentChain chain, SharedSegment segment) {
  SegmentLink& link = used_ < links_.size() ? links_[used_] : links_.emplace_back();
  ++used_;
  link.segment = std::move(segment);
  link.previous = chain;
  link.count = chain != nullptr ? chain->count + 1 : 1;
  return &link;
}

void SegmentLinks::clear() {
  // The segments are shared with the parse and the finished arcs: let go of them now.
  for (std::size_t i = 0; i < used_; ++i) links_[i].segment.reset();
  used_ = 0;
}

std::shared_ptr<const std::vector<SharedSegment>> segment_list(SegmentChain chain) {
  std::vector<SharedSegment> list(chain ? chain->count : 0);
  std::size_t at = list.size();
  for (const SegmentLink* link = chain; link != nullptr && at > 0; link = link->previous) {
    list[--at] = link->segment;
  }
  return std::make_shared<const std::vector<SharedSegment>>(std::move(list));
}

}  // namespace tavn
