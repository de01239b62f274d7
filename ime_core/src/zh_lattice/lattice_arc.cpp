#include "ime_core/zh_lattice/lattice_arc.h"

namespace tavn {

SegmentChain extend_segments(SegmentChain chain, SharedSegment segment) {
  const std::uint32_t count = chain ? chain->count + 1 : 1;
  return std::make_shared<const SegmentLink>(SegmentLink{std::move(segment), std::move(chain), count});
}

std::shared_ptr<const std::vector<SharedSegment>> segment_list(const SegmentChain& chain) {
  std::vector<SharedSegment> list(chain ? chain->count : 0);
  std::size_t at = list.size();
  for (const SegmentLink* link = chain.get(); link != nullptr && at > 0; link = link->previous.get()) {
    list[--at] = link->segment;
  }
  return std::make_shared<const std::vector<SharedSegment>>(std::move(list));
}

}  // namespace tavn
