// SPDX-License-Identifier: Apache-2.0
#pragma once
// The choice_candidate trace lines: for each published candidate, how it was scored (from a
// sentence, a whole-input word or a first word, with the word texts behind it), or why no single
// explanation exists.
#include <span>
#include <string>
#include <vector>

#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// One line per candidate, page index = position in the list. Reads the state only; never fails.
std::vector<std::string> explain_candidates(const RealtimeState& state, std::span<const PublishedCandidate> published);

}  // namespace tavn
