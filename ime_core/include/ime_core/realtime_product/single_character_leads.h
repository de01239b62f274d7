// SPDX-License-Identifier: Apache-2.0
#pragma once
// Character mode's candidates: every first word of one character, scored against the best first
// word, each with its native choice.
#include <string>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/transition_state.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// In first-word order; flagged, rejected and longer words are left out. Appends an explanation
// record per lead while explaining.
Result<std::vector<LeadItem>> single_character_leads(RealtimeState& state, const EngineHandle& view,
                                                     const CancelFlag* cancel);

// The query_lm trace line: the transition state's counters after publication.
std::string format_query_lm_record(const TransitionState& transitions, bool has_more);

}  // namespace tavn
