// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/forward_memo.h"

#include <algorithm>
#include <bit>

namespace tavn {
namespace {

// Texts are views into the lexicon and readings into kept rows, so most equal ones are the same bytes.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.data() == b.data() || a == b);
}

bool same_reading(const WordGraphArc& a, const WordGraphArc& b) {
  return same_text(a.reading, b.reading);
}

// Everything of an arc the search and the sentences it writes read, its index aside.
bool same_arc(const WordGraph& a, std::uint64_t i, const WordGraph& b, std::uint64_t j) {
  const WordGraphArc& x = a.arcs[i];
  const WordGraphArc& y = b.arcs[j];
  return x.start == y.start && x.end == y.end && x.word == y.word &&
         std::bit_cast<std::uint64_t>(x.bonus) == std::bit_cast<std::uint64_t>(y.bonus) && x.mode == y.mode &&
         x.flags == y.flags && a.admitted[i] == b.admitted[j] && x.raw_start == y.raw_start &&
         x.raw_end == y.raw_end && x.exact == y.exact && x.narrow == y.narrow && x.lexical == y.lexical &&
         x.unedited == y.unedited && x.start_pending == y.start_pending && x.end_pending == y.end_pending &&
         x.syllable_ends == y.syllable_ends && same_text(x.text, y.text) && same_reading(x, y);
}

// The next arc at or after i that ends before q, or the arc count.
std::uint64_t next_before(const WordGraph& graph, std::uint64_t i, std::uint64_t q) {
  while (i < graph.arcs.size() && graph.arcs[i].end >= q) ++i;
  return i;
}

}  // namespace

ForwardResume forward_resume_point(const ForwardMemo& memo, const RealtimeState& state) {
  ForwardResume resume;
  if (memo.graph == nullptr || state.graph == nullptr) return resume;
  if (memo.first_non_exact != state.first_non_exact || memo.parallel != state.parallel ||
      memo.left_context != state.transitions.left_context) {
    return resume;
  }
  const WordGraph& old_graph = *memo.graph;
  const WordGraph& new_graph = *state.graph;
  if (memo.lanes.size() < memo.last || memo.arc_best.size() != old_graph.arcs.size() ||
      memo.arc_scored.size() != old_graph.arcs.size()) {
    return resume;
  }
  // Both graphs list their arcs in one order, so the arcs ending before q pair up one to one in
  // index order. A pair that differs moves q back to where the earlier of the two ends. Pairs
  // already matched have equal ends, so a smaller q drops both arcs of a pair or neither: the
  // pairs before the difference stay paired and the walk goes on after it instead of again from
  // the first arc. Those ending at the final q or later are let go at the end.
  std::uint64_t q = std::min(memo.last, new_graph.position_count);
  std::vector<std::uint64_t>& arc_of_old = resume.arc_of_old;
  arc_of_old.assign(old_graph.arcs.size(), kNoArc);
  std::uint64_t i = next_before(old_graph, 0, q);
  std::uint64_t j = next_before(new_graph, 0, q);
  bool moved_back = false;
  while (q > 0) {
    std::uint64_t cut = q;
    while (i < old_graph.arcs.size() || j < new_graph.arcs.size()) {
      const bool old_left = i < old_graph.arcs.size();
      const bool new_left = j < new_graph.arcs.size();
      if (!old_left || !new_left || !same_arc(old_graph, i, new_graph, j)) {
        cut = std::min(old_left ? old_graph.arcs[i].end : q, new_left ? new_graph.arcs[j].end : q);
        break;
      }
      arc_of_old[i] = j;
      i = next_before(old_graph, i + 1, q);
      j = next_before(new_graph, j + 1, q);
    }
    if (cut == q) break;
    q = cut;
    moved_back = true;
    i = next_before(old_graph, i, q);
    j = next_before(new_graph, j, q);
  }
  if (moved_back && q > 0) {
    for (std::uint64_t k = 0; k < arc_of_old.size(); ++k) {
      if (arc_of_old[k] != kNoArc && old_graph.arcs[k].end >= q) arc_of_old[k] = kNoArc;
    }
  }
  if (q == 0) arc_of_old.clear();
  resume.position = q;
  return resume;
}

void adopt_memo_lanes(const ForwardMemo& memo, const ForwardResume& resume, RecordStore& store,
                      std::vector<PositionLanes>& lanes) {
  // A record's parent lies in the lanes of an earlier position, so position order copies parents first.
  std::vector<RecordId> id_of_old(memo.store.size(), kNoRecord);
  for (std::uint64_t p = 0; p < resume.position; ++p) {
    for (std::size_t l = 0; l < kLaneCount; ++l) {
      const Lane& old_lane = memo.lanes[p][l];
      Lane& lane = lanes[p][l];
      lane = old_lane;
      for (std::uint32_t k = 0; k < old_lane.size; ++k) {
        const RecordId old_id = old_lane.ids[k];
        RecordId& id = id_of_old[old_id];
        if (id == kNoRecord) {
          const SearchRecord& record = memo.store[old_id];
          const bool seed = record.depth == 0;
          id = store.adopt(memo.store, old_id, seed ? kNoRecord : id_of_old[record.parent],
                           seed ? record.arc : resume.arc_of_old[record.arc]);
        }
        lane.ids[k] = id;
      }
    }
  }
}

}  // namespace tavn
