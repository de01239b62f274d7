// SPDX-License-Identifier: Apache-2.0
#include "sim/text_store.h"

#include <algorithm>

namespace tavn::sim {

// Edits the text and carries two kinds of positions through each edit with the same rule: the
// anchors registered by ranges and the stretches recorded as changed. The text is replaced first,
// then the tracked anchors move by their own gravity, then the change is merged into the sorted
// stretches.
std::size_t follow_edit(std::size_t anchor, std::size_t from, std::size_t to, std::size_t inserted, Gravity gravity) {
  if (gravity == Gravity::Backward && anchor == from) return anchor;
  // Replacing [2, 4) by 3 units takes an anchor at 5 to 5 - 2 + 3 = 6.
  if (anchor >= to) return anchor - (to - from) + inserted;
  if (anchor > from) return from;
  return anchor;
}

void TextStore::replace(std::size_t from, std::size_t to, std::u16string_view with) {
  from = std::min(from, text_.size());
  // Needs from clamped already: std::clamp requires its lower bound not to exceed the upper.
  to = std::clamp(to, from, text_.size());
  text_.replace(from, to - from, with);
  for (const Tracked& tracked : tracked_) {
    tracked.anchors->start = follow_edit(tracked.anchors->start, from, to, with.size(), tracked.gravity.start);
    tracked.anchors->end = follow_edit(tracked.anchors->end, from, to, with.size(), tracked.gravity.end);
  }
  note_change(from, to, with.size());
}

void TextStore::note_change(std::size_t from, std::size_t to, std::size_t inserted) {
  if (from == to && inserted == 0) return;
  for (Anchors& stretch : changed_) {
    stretch.start = follow_edit(stretch.start, from, to, inserted);
    stretch.end = follow_edit(stretch.end, from, to, inserted);
  }
  // Older stretches are in new coordinates by now. Typing 3 units at 4 after a change [2, 4) grows
  // it to [2, 7), which then absorbs the new [4, 7).
  changed_.push_back({from, from + inserted});
  std::sort(changed_.begin(), changed_.end(),
            [](const Anchors& a, const Anchors& b) { return a.start < b.start || (a.start == b.start && a.end < b.end); });
  // Stretches that overlap or touch are one changed stretch.
  std::vector<Anchors> joined;
  for (const Anchors& stretch : changed_) {
    if (!joined.empty() && stretch.start <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, stretch.end);
    } else {
      joined.push_back(stretch);
    }
  }
  changed_ = std::move(joined);
}

void TextStore::untrack(Anchors* anchors) {
  std::erase_if(tracked_, [anchors](const Tracked& tracked) { return tracked.anchors == anchors; });
}

}  // namespace tavn::sim
