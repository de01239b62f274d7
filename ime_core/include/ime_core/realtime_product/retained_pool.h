// SPDX-License-Identifier: Apache-2.0
#pragma once
// The retained pool that choice learning asks for when it replays a query: every sentence and
// whole candidate as a bound native choice with the parts of its score, each checked to add up
// bit for bit to the scores the candidate was published with, and where the swap gate's
// suggestion stands among them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/user_model/choice_model.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "ime_core/zh_realtime/retained_path.h"
#include "ime_core/zh_realtime/swap_gate.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

struct RetainedPool {
  bool suggestion_present = false;
  std::uint64_t suggestion_position = 0;  // among the sentence candidates, then the whole candidates
  std::optional<std::string> suggestion_identity;
  std::uint8_t exclude_flagged = 0;
  std::uint8_t required_flag_bit0 = 0;
  std::vector<RetainedPath> paths;  // sentence candidates, then whole candidates, in stored order
  std::uint64_t end_offset = 0;     // the word graph's end offset
};

// The retained path's scores recomputed from the choice weights (recompute_observed_score):
// fails unless they have the bits of the choice's raw and ranking scores.
Result<void> check_score_decomposition(const ChoiceModel& choices, const RetainedScores& scores,
                                       const NativeChoice& choice);

// Reads the state only; the gate's anchors are not used. Built only after the swap gate ran.
Result<RetainedPool> build_retained_pool(const RealtimeState& state, const RealtimeQuery& query,
                                         const GateOutcome& gate, const CancelFlag* cancel);

}  // namespace tavn
