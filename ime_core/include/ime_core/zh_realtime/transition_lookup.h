// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word transitions of one realtime query: each distinct history is normalised and interned once
// as a context with its row chain, text, choice pairs and personal evidence; scores are memoised
// per context for the last word asked. Every operation answers "cancelled" when the flag is set
// at its checks; a failed lookup leaves no context behind.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

// The context index of the history, interned on first use.
Result<std::uint64_t> word_transition_lookup(TransitionState& state, const WordHistory& history,
                                             bool at_sentence_start, const CancelFlag* cancel);

// The log-domain score of the word after the context.
Result<double> transition_score(TransitionState& state, std::uint64_t context, std::uint32_t word,
                                const CancelFlag* cancel);

// The score transition_score answers from the context's one-word memo, counted as it counts it;
// null when the memo holds another word. Lets a caller that checks the cancel flag itself skip the
// call for the answers that cost nothing.
inline const double* memoised_transition_score(TransitionState& state, std::uint64_t context, std::uint32_t word) {
  const TransitionContext& record = state.contexts[context];
  if (!record.memo_present || record.memo_word != word) return nullptr;
  ++state.counters.requests;
  ++state.counters.memo_hits;
  return &record.memo_score;
}

// The same answer uncounted, for a loop that adds its hits with count_memo_hits once it is done.
inline const double* peek_memoised_transition_score(const TransitionState& state, std::uint64_t context,
                                                    std::uint32_t word) {
  const TransitionContext& record = state.contexts[context];
  return record.memo_present && record.memo_word == word ? &record.memo_score : nullptr;
}

inline void count_memo_hits(TransitionState& state, std::uint64_t hits) {
  state.counters.requests += hits;
  state.counters.memo_hits += hits;
}

// What scoring a word needs of it; reads the state only, so workers may call it at once.
Result<WordTransitionInputs> word_transition_inputs(const TransitionState& state, std::uint32_t word);

// The text of a lexicon or user word; a user id beyond the user word table has an empty text.
Result<std::string_view> transition_word_text(const TransitionQueryContext& query, std::uint32_t word);

// The personal evidence after the last word (the query's sentence-start evidence at sentence
// start), built once per last word and kept in the state's store.
Result<PersonalEvidenceRef> context_personal_evidence(TransitionState& state, std::optional<std::uint32_t> last_word,
                                                      bool at_sentence_start, const CancelFlag* cancel);

// Puts the evidence under the last word; answers what was stored there before.
PersonalEvidenceRef store_context_evidence(PersonalEvidenceStore& store, std::optional<std::uint32_t> last_word,
                                           PersonalEvidenceRef evidence);

// The contexts at these indexes, in the given order; every index comes from this state.
std::vector<const TransitionContext*> context_records(const TransitionState& state,
                                                      std::span<const std::uint64_t> indexes);

}  // namespace tavn
