// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every word that can begin the input, scored once from the start of the sentence: the whole-input
// candidates (a first word that covers every key) with their rank scores, and the partial ones.
#include <cstdint>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// Scores the state's first-word arcs into its first-word scores, whole and partial candidates,
// explanations and whole-text sets, replacing what a previous call left. key_count counts the keys
// without apostrophes.
Result<void> realtime_scores(RealtimeState& state, std::uint64_t key_count, const CancelFlag* cancel);

// True when arc a comes before arc b in first-word order at equal raw scores: the later end
// first, then the text, then every other field.
bool first_word_arc_before(const WordGraphArc& a, const WordGraphArc& b);

// The word's score after a history, for replaying a frozen choice path.
Result<double> choice_transition_score(TransitionState& state, const WordHistory& history, std::uint32_t word,
                                       bool at_sentence_start, const CancelFlag* cancel);

}  // namespace tavn
