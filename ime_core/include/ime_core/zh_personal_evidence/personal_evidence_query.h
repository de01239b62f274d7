// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's counts as the evidence one realtime query mixes into its word probabilities, and
// the query's left context: the words before the input and the choice model's switches. The
// usage and dictionary evidence are built once per user model record and kept with it.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/context_evidence.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_personal_evidence/personal_evidence.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {

// The query part of a transition state: the word graph moves it into the state it owns.
struct QueryPersonalEvidence {
  std::optional<std::string> left_context_text;
  WordHistory left_context;
  TransitionQueryContext query;
  PersonalEvidenceRef sentence_start;
  PersonalEvidenceRef general;
  PersonalEvidenceRef query_evidence;
  bool choice_weights_off = false;
  bool no_word_weights = false;
};

// The evidence of one query with these context texts. The handle must outlive the result.
Result<QueryPersonalEvidence> personal_evidence_query(const EngineHandle& handle,
                                                      std::span<const std::string> context_texts,
                                                      const CancelFlag* cancel);

// A fresh transition state around the query's evidence: no contexts, empty caches, zero counters.
TransitionState transition_state_for(QueryPersonalEvidence evidence);

// The evidence of the left context (context flag set) or of no context word.
Result<PersonalEvidenceRef> contextual_personal_evidence(const EngineHandle& handle, bool context_flag,
                                                         const ContextEvidence& scored,
                                                         const PersonalEvidenceRef& usage, const CancelFlag* cancel);

}  // namespace tavn
