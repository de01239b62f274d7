// SPDX-License-Identifier: Apache-2.0
#pragma once
// The forward search of the last query of a composition, kept so that the next key's search
// resumes where the word graphs start to differ instead of at the first position.
//
// A position's lanes depend only on the arcs that end at or before it, the lanes those arcs leave
// and the transition state's inputs. So when every arc ending before position q is the same in
// both graphs, in the same order, the lanes before q are taken as they were, and of the positions
// before q only the arcs that end at q or later are expanded again. q is at most the last graph's
// last position: records that reached it were ranked as whole sentences there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/language_term_memo.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

struct ForwardMemo {
  LanguageTermMemo language;  // kept whatever the next graph is
  std::shared_ptr<const WordGraph> graph;  // null: nothing kept
  std::uint64_t last = 0;                  // the graph's last position
  std::optional<std::uint64_t> first_non_exact;
  bool parallel = false;
  WordHistory left_context;
  RecordStore store;
  std::vector<PositionLanes> lanes;             // per position before last: its lanes, complete
  std::vector<std::optional<double>> arc_best;  // per arc, as the result has it
  std::vector<std::uint32_t> arc_scored;        // per arc, the pairs scored across it
  // Kept for their storage only: every key collects about as many ending pairs as the last.
  EndingPairs ending;
};

inline constexpr std::uint64_t kNoArc = ~std::uint64_t{0};

// Where the search over the state's graph may resume from the memo: the first position whose
// lanes must be made anew (0: nothing is taken), and for each arc of the memo's graph that ends
// before it, the same arc's index in the state's graph (kNoArc for the others).
struct ForwardResume {
  std::uint64_t position = 0;
  std::vector<std::uint64_t> arc_of_old;
};

ForwardResume forward_resume_point(const ForwardMemo& memo, const RealtimeState& state);

// The memo's records of the lanes before the resume position, copied into store with their arcs
// renumbered, and those lanes into lanes.
void adopt_memo_lanes(const ForwardMemo& memo, const ForwardResume& resume, RecordStore& store,
                      std::vector<PositionLanes>& lanes);

}  // namespace tavn
