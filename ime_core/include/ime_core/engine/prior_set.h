// SPDX-License-Identifier: Apache-2.0
#pragma once
// The n-gram rows in front of a scored position: the trigram row of the two previous words and the
// bigram row of the previous word, each as word probabilities with a backoff weight. Versions 1-4
// are read through the checked accessors, so a damaged lexicon answers LexiconDamage.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "ime_core/engine/engine.h"
#include "ime_core/engine/probability_context.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

struct PriorRow {
  // 1: interpolating, the row's value plus backoff_weight x the lower order; 0: replacing, a
  // listed word takes the row's value and any other keeps the lower order.
  std::uint64_t mode = 0;
  double backoff_weight = 0.0;
  WordWeights probabilities;
};

struct PriorSet {
  std::optional<PriorRow> trigram;
  std::shared_ptr<const PriorRow> bigram;  // null: no bigram row
  bool start_without_row = false;          // no previous word and no sentence-start row
  bool probability_model = false;          // version 5: stored values are scaled probabilities
};

// Bigram rows made during one query, by previous word id; null records that it has none.
using PriorRowCache = std::unordered_map<std::uint32_t, std::shared_ptr<const PriorRow>>;

// The engine's sentence-start row, weighted 0.5, and the same row as an adjust rule; both null
// when the lexicon has no sentence-start row.
struct InitialPrior {
  std::shared_ptr<const PriorRow> row;
  std::shared_ptr<const AdjustRule> rule;
};

LexiconRead<PriorSet> prepare_prior_set(const Engine& engine, bool previous2_known, std::uint32_t previous2,
                                        bool previous_known, std::uint32_t previous, PriorRowCache& cache);

// The row at a position of the bigram contexts, its values scaled by the weight.
LexiconRead<PriorRow> build_prior_row(const Engine& engine, std::uint64_t bigram_position, double weight);

double prior_row_probability(const PriorRow& row, std::uint32_t word, double lower_probability);

// The steps that prepare_prior_set is made of, for callers that keep other caches.

// True when the previous word has a bigram row of its own to look up; false means the sentence
// start (also a known sentence-start marker in a version 5 lexicon).
bool is_ordinary_previous_word(const LexiconFile& lexicon, bool previous_known, std::uint32_t previous);
// The bigram row of an ordinary previous word, unshared; nothing when it has none.
LexiconRead<std::optional<PriorRow>> bigram_prior_row(const Engine& engine, std::uint32_t previous);
// The trigram row of the pair, built fresh; nothing unless both are known and the pair has a row.
LexiconRead<std::optional<PriorRow>> trigram_prior_row(const Engine& engine, bool previous2_known,
                                                       std::uint32_t previous2, bool previous_known,
                                                       std::uint32_t previous);
// The engine's initial prior, built by the first caller; a caller that loses the race to set it
// takes the one that won.
LexiconRead<std::shared_ptr<const InitialPrior>> initial_prior(const Engine& engine);

// The row as the adjust rule of a probability context: scale-and-add for an interpolating row,
// override for a replacing one.
AdjustRule adjust_rule_of(PriorRow row);

}  // namespace tavn
