#include "sim/text_store.h"

#include <algorithm>

namespace tavn::sim {

std::size_t follow_edit(std::size_t anchor, std::size_t from, std::size_t to, std::size_t inserted, Gravity gravity) {
  if (gravity == Gravity::Backward && anchor == from) return anchor;
  if (anchor >= to) return anchor - (to - from) + inserted;
  if (anchor > from) return from;
  return anchor;
}

void TextStore::replace(std::size_t from, std::size_t to, std::u16string_view with) {
  from = std::min(from, text_.size());
  to = std::clamp(to, from, text_.size());
  text_.replace(from, to - from, with);
  for (const Tracked& tracked : tracked_) {
    tracked.anchors->start = follow_edit(tracked.anchors->start, from, to, with.size(), tracked.gravity.start);
    tracked.anchors->end = follow_edit(tracked.anchors->end, from, to, with.size(), tracked.gravity.end);
  }
}

void TextStore::untrack(Anchors* anchors) {
  std::erase_if(tracked_, [anchors](const Tracked& tracked) { return tracked.anchors == anchors; });
}

}  // namespace tavn::sim
