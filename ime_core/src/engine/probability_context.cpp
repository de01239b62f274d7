// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/probability_context.h"

#include <algorithm>

namespace tavn {

namespace {

// Applies prepared rules to a word's unigram share to get its probability in a context. The share
// passes through the lower rule first and the context's own rule second, each working on the
// result before it.
double weight_or(const WordWeights& weights, std::uint32_t id, double absent) {
  auto it = weights.find(id);
  return it == weights.end() ? absent : it->second;
}

}  // namespace

double scaled_weight_for_id(const AdjustRule& rule, std::uint32_t id, double x) {
  switch (rule.kind) {
    case AdjustRule::Kind::Override: return weight_or(rule.weights, id, x);
    case AdjustRule::Kind::ScaleAndAdd: return x * rule.scale + weight_or(rule.weights, id, 0.0);
    case AdjustRule::Kind::None: break;
  }
  return x;
}

LexiconRead<double> context_word_probability(const LexiconFile& lexicon, const ProbabilityContext& context,
                                             std::uint32_t id) {
  double p0 = 0.0;
  // Ids with the top bit set are not looked up in the lexicon and start from 0.
  if (id < 0x80000000u) {
    auto count = word_value_at(lexicon, id);
    if (!count) return std::unexpected(count.error());
    p0 = static_cast<double>(*count) / static_cast<double>(std::max<std::uint64_t>(lexicon.total_count, 1));
  }
  if (context.raw) return p0;
  double p = p0;
  if (context.direct) {
    if (context.lower) p = scaled_weight_for_id(*context.lower, id, p0);
  } else {
    const double floor = 0.15 * p0;
    p = floor;
    if (context.lower) {
      const bool scales = context.lower->kind == AdjustRule::Kind::ScaleAndAdd;
      // A scaling rule works on the full share, while an override leaves unlisted words at the
      // floor: a share of 0.02 gives 0.003. Results that are not above 0 also return to the floor.
      p = scaled_weight_for_id(*context.lower, id, scales ? p0 : floor);
      if (!(p > 0.0)) p = floor;
    }
  }
  if (context.rule.kind != AdjustRule::Kind::None) p = scaled_weight_for_id(context.rule, id, p);
  return p;
}

}  // namespace tavn
