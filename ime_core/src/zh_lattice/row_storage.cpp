// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/row_storage.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tavn {
namespace {

// Records which segments a row points into, so that raw InputSegment pointers can be matched to
// the lists or single made segments held for them. Parse lists are told apart by the address of
// their first segment, never by content. A row resumed from another takes over just the lists its
// pointers fall into, through the same duplicate check as a direct hold.
bool same_list(const SegmentList& a, const SegmentList& b) { return a.all().data() == b.all().data(); }

}  // namespace

void RowStorage::hold(const SegmentList& segments) {
  // An empty list has no segment a pointer could lead to.
  if (segments.empty()) return;
  if (std::none_of(parses_.begin(), parses_.end(), [&](const SegmentList& held) { return same_list(held, segments); })) {
    parses_.push_back(segments);
  }
}

const InputSegment* RowStorage::hold(SharedSegment segment) {
  const InputSegment* at = segment.get();
  made_.push_back(std::move(segment));
  return at;
}

void RowStorage::hold_segments_of(const RowStorage& other, std::span<const InputSegment* const> read) {
  // Its made segments stay behind: they are unfinished tails, which end at the input's end, and a
  // resumed row takes only arcs and states that end before the first position read differently.
  struct Range {
    const InputSegment* begin;
    const InputSegment* end;
    const SegmentList* list;
    bool read = false;
  };
  // std::less gives a total order over pointers into different arrays, which the built-in
  // comparison does not promise.
  const std::less<const InputSegment*> before;
  std::vector<Range> ranges;
  ranges.reserve(other.parses_.size());
  for (const SegmentList& list : other.parses_) {
    const std::span<const InputSegment> all = list.all();
    ranges.push_back({all.data(), all.data() + all.size(), &list});
  }
  std::sort(ranges.begin(), ranges.end(), [&](const Range& a, const Range& b) { return before(a.begin, b.begin); });
  std::size_t left = ranges.size();
  const InputSegment* last = nullptr;
  for (const InputSegment* segment : read) {
    if (left == 0) break;
    if (segment == last) continue;  // arcs of one path read the same segments one after another
    last = segment;
    // The only list that can contain the segment is the last one starting at or before it. With
    // lists starting at addresses 100 and 200, a pointer to 150 finds the second, steps back to
    // the first and is then checked against its end.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), segment,
                                  [&](const InputSegment* s, const Range& r) { return before(s, r.begin); });
    // The segment lies below the first list, so no parse list holds it.
    if (after == ranges.begin()) continue;
    Range& range = *(after - 1);
    if (before(segment, range.end) && !range.read) {
      range.read = true;
      --left;
    }
  }
  for (const Range& range : ranges) {
    if (range.read) hold(*range.list);
  }
}

bool RowStorage::keeps(const InputSegment* segment) const {
  const auto in = [&](std::span<const InputSegment> list) {
    return !std::less<const InputSegment*>{}(segment, list.data()) &&
           std::less<const InputSegment*>{}(segment, list.data() + list.size());
  };
  return std::any_of(parses_.begin(), parses_.end(), [&](const SegmentList& list) { return in(list.all()); }) ||
         std::any_of(made_.begin(), made_.end(), [&](const SharedSegment& made) { return made.get() == segment; });
}

// Copies the pointers, not the segments, so the returned run still needs those segments held.
SegmentPieces RowStorage::copy(SegmentPieces pieces) {
  const std::span<const InputSegment*> run = place_pieces(pieces.size());
  std::copy(pieces.begin(), pieces.end(), run.begin());
  return run;
}

}  // namespace tavn
