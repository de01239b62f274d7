#include "sim/text_store.h"

#include <algorithm>

namespace tavn::sim {

std::size_t follow_edit(std::size_t anchor, std::size_t from, std::size_t to, std::size_t inserted) {
  if (anchor >= to) return anchor - (to - from) + inserted;
  if (anchor > from) return from;
  return anchor;
}

void TextStore::replace(std::size_t from, std::size_t to, std::u16string_view with) {
  from = std::min(from, text_.size());
  to = std::clamp(to, from, text_.size());
  text_.replace(from, to - from, with);
  for (Anchors* anchors : tracked_) {
    anchors->start = follow_edit(anchors->start, from, to, with.size());
    anchors->end = follow_edit(anchors->end, from, to, with.size());
  }
}

void TextStore::untrack(Anchors* anchors) {
  tracked_.erase(std::remove(tracked_.begin(), tracked_.end(), anchors), tracked_.end());
}

}  // namespace tavn::sim
