// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading a version 5 lexicon's source model within one prediction query: context targets,
// observed rows checked against the engine's retained masses, vocabulary searches, unigram filter
// subtraction, evidence targets and block lists, exact evidence values, and one scorer level.
// Problems are PredictionStatus texts; nothing here stops the process.
#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/engine.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/state_map.h"
#include "ime_core/zh_realtime/ngram_distribution.h"

namespace tavn {

struct ObservedContextRows {
  ObservedRowRef bigram;   // null: no row
  ObservedRowRef trigram;  // null: no row, or not looked up
};

// The target's text: a vocabulary word or one of the query's external words.
PredictionResult<std::string_view> check_target_word_id(PredictionSource& state, HistoryTokenKind kind, std::uint32_t id);

// Whether check_target_word_id would pass the target, without handing out its text. A query whose
// index read every word answers for a vocabulary word from its id alone.
PredictionResult<void> check_target_token_slow(PredictionSource& state, HistoryTokenKind kind, std::uint32_t id);
inline PredictionResult<void> check_target_token(PredictionSource& state, HistoryTokenKind kind, std::uint32_t id) {
  if (kind == HistoryTokenKind::LexiconWord && state.index_read_every_word && id < state.engine->lexicon.word_count) {
    return {};
  }
  return check_target_token_slow(state, kind, id);
}

// First id in [lo, hi) whose word is not below the key.
PredictionResult<std::uint32_t> search_word_range(PredictionSource& state, std::string_view key, std::uint32_t lo,
                                                  std::uint32_t hi, const CancelFlag* cancel);

// The bigram row of the second target and, when there is a first target, the trigram row of the
// pair; each looked up once per query.
PredictionResult<ObservedContextRows> observed_trigram_row(PredictionSource& state, HistoryToken first, HistoryToken second,
                                                           const CancelFlag* cancel);

// Starts loading what the engine's table holds for the states' contexts, ahead of their lookups:
// a request reads each context there the first time it asks for it, and the states of a new
// position are mostly new, so their loads overlap instead of waiting one after another.
void prefetch_state_rows(const PredictionSource& state, const StateMap& states);

// The same rows as observed_trigram_row, found by the same lookups, for a pair whose tokens
// check_state_tokens has just passed: the tokens are not checked again, and the rows are not
// copied but pointed at in the query's row caches (never null; a null row is "no row"), where
// they stay while the source lives.
struct ObservedContextRowRefs {
  const ObservedRowRef* bigram;
  const ObservedRowRef* trigram;
};
PredictionResult<ObservedContextRowRefs> checked_observed_rows(PredictionSource& state, HistoryToken first,
                                                               HistoryToken second, const CancelFlag* cancel);

PredictionResult<ObservedRowRef> build_observed_row(PredictionSource& state, RowSlice entries,
                                                    std::uint64_t retained_mass, std::uint64_t full_mass,
                                                    const CancelFlag* cancel);

// Next-character frequencies after a typed prefix, with rejected words taken out.
struct FrequencyLimit {
  char32_t code_point;
  std::uint64_t maximum;
};

// Takes the rejected word's count off the character that follows the prefix in it. A failure
// leaves the table and the total as they were.
PredictionResult<void> check_unigram_filter(PredictionSource& state, std::uint32_t rejected_word,
                                            std::size_t prefix_bytes, std::span<const FrequencyLimit> limits,
                                            FilteredFrequencies& filtered, std::uint64_t& remaining_total,
                                            const CancelFlag* cancel);

// The vocabulary word (preferred) or external word that the text names.
PredictionResult<HistoryToken> check_catalog_evidence(PredictionSource& state, std::string_view text);

bool is_blocked_text(const UserModel* model, const Engine& engine, std::string_view text);

// x x 2^1074 exactly; x must be finite and not negative.
PredictionResult<mpz_class> check_negative_evidence(double x, ExactBitBudget& budget, const CancelFlag* cancel);
PredictionResult<mpz_class> check_personal_count(double x);

// Evidence by (kind, id).
using ExactEvidence = std::map<std::pair<std::uint32_t, std::uint32_t>, mpz_class>;

// Adds x x 2^1074 / 2^dropped_bits (rounded down) to the evidence of (kind, id). On failure the
// map is as it was before the call.
PredictionResult<void> add_exact_evidence(ExactBitBudget& budget, const CancelFlag* cancel, ExactEvidence& evidence,
                                          std::uint32_t kind, std::uint32_t id, double x, std::uint32_t dropped_bits);

// The text as the user model compares it: lower-cased when the model folds case.
std::string copy_text(const UserModel* model, std::string_view text);

// The engine's blocked associations, then the user model's.
TextSet blocked_phrase_set(const TextSet& engine_blocked_associations, const UserModel* model);

struct DistributionScore {
  double score = 0.0;
  bool cancelled = false;
};
DistributionScore distribution_score(const NgramDistribution& distribution, std::uint32_t word, double lower_score,
                                     const CancelFlag* cancel);

}  // namespace tavn
