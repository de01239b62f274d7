// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prepare_probability_context.h"

#include <utility>

#include "ime_core/engine/prior_set.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

namespace {

// Builds the ProbabilityContext for the last one or two words: a lower rule from the last word's
// bigram row or the shared initial prior, then a rule of its own from the pair's trigram row.
// Lower rules go through the caller's cache, so contexts that end in the same word share one.
// Cancellation is tested on entry and again before the result is returned.
std::unexpected<std::string> damaged(const LexiconDamage& damage) { return fail(describe_lexicon_damage(damage)); }

}  // namespace

Result<ProbabilityContext> prepare_probability_context(const EngineHandle& view, bool previous_present,
                                                       std::uint32_t previous, bool ids_valid, std::uint32_t last,
                                                       LowerContextCache& cache, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  const Engine& engine = *view.engine;
  ProbabilityContext context;
  context.direct = engine.lexicon.probability_scale.has_value();

  if (is_ordinary_previous_word(engine.lexicon, ids_valid, last)) {
    if (const auto cached = cache.find(last); cached != cache.end()) {
      context.lower = cached->second;
    } else {
      auto row = bigram_prior_row(engine, last);
      if (!row) return damaged(row.error());
      if (*row) context.lower = std::make_shared<const AdjustRule>(adjust_rule_of(std::move(**row)));
      // A word without a bigram row is cached as null, which spares the next call the lookup.
      cache.insert_or_assign(last, context.lower);
    }
  } else {
    const auto prior = initial_prior(engine);
    if (!prior) return damaged(prior.error());
    context.lower = (*prior)->rule;
    // With no rule for the sentence start, raw makes context_word_probability return the plain
    // unigram share.
    context.raw = context.lower == nullptr;
  }

  auto own = trigram_prior_row(engine, previous_present, previous, ids_valid, last);
  if (!own) return damaged(own.error());
  if (*own) context.rule = adjust_rule_of(std::move(**own));
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  return context;
}

}  // namespace tavn
