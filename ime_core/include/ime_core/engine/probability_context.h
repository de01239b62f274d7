// SPDX-License-Identifier: Apache-2.0
#pragma once
// The n-gram probability context of a query: how a word's unigram share is adjusted after the
// last context words. Built per query (from the engine's prior rows) and read by the queries.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "ime_core/format/lexicon_access.h"

namespace tavn {

using WordWeights = std::unordered_map<std::uint32_t, double>;

// How a probability is adjusted for one word id.
struct AdjustRule {
  enum class Kind : std::uint8_t {
    Override = 0,     // weights[id] replaces the probability when present
    ScaleAndAdd = 1,  // probability x scale + weights[id] (0 when absent)
    None = 2,         // probability unchanged
  };
  Kind kind = Kind::None;
  double scale = 1.0;
  WordWeights weights;
};

// The rule applied to x for one id.
double scaled_weight_for_id(const AdjustRule& rule, std::uint32_t id, double x);

struct ProbabilityContext {
  AdjustRule rule;  // the context's own rule (the last two words)
  // The lower-order context (the last word; at the sentence start the initial prior), shared
  // between contexts with the same last word.
  std::shared_ptr<const AdjustRule> lower;
  bool raw = false;     // sentence start without an initial prior: plain unigram shares
  bool direct = false;  // the lexicon's rows are probabilities rather than corpus counts
};

// Lower-order contexts already made during one query, by last word id.
using LowerContextCache = std::unordered_map<std::uint32_t, std::shared_ptr<const AdjustRule>>;

// The probability of vocabulary word id after the context. Ids at or above 2^31 are no words and
// start from 0.
LexiconRead<double> context_word_probability(const LexiconFile& lexicon, const ProbabilityContext& context,
                                             std::uint32_t id);

}  // namespace tavn
