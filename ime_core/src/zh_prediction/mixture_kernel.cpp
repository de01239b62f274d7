// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/mixture_kernel.h"

#include <new>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/source_model.h"
#include "observed_words.h"

namespace tavn {

namespace {

// The text itself is dropped and just the lookup's error is kept, so the call serves to refuse an
// id before any count is read for it.
PredictionResult<void> check_word(PredictionSource& source, HistoryToken token) {
  auto text = check_target_word_id(source, token.kind, token.id);
  if (!text) return std::unexpected(std::move(text.error()));
  return {};
}

// w = k/N + (beta/N) x w for one observed row.
PredictionResult<void> interpolate_row(const ObservedRow& row, std::uint32_t word, ExactFraction& w,
                                       ExactBitBudget& budget, const CancelFlag* cancel) {
  // The old w must be scaled before k/N is added, or the row's own share would be scaled as well.
  // With k = 3, N = 10, beta = 2 and w = 1/4, the result is 3/10 + 2/10 x 1/4 = 7/20.
  auto seen = exact_fraction_from_u64(observed_words::row_count_of(row.entries, word), row.full_mass, budget, cancel);
  if (!seen) return std::unexpected(std::move(seen.error()));
  auto weight = exact_fraction_from_u64(row.backoff_mass, row.full_mass, budget, cancel);
  if (!weight) return std::unexpected(std::move(weight.error()));
  if (auto scaled = exact_fraction_scale(w, *weight, budget, cancel); !scaled) return scaled;
  return exact_fraction_add_to(w, *seen, budget, cancel);
}

// Starts from the word's count over the vocabulary's total, then refines that value by each
// observed row.
PredictionResult<ExactFraction> ngram_probability(PredictionSource& source, const LatticeState& state,
                                                  std::uint32_t word, ExactBitBudget& budget,
                                                  const CancelFlag* cancel) {
  const auto rows = observed_trigram_row(source, state.previous, state.last, cancel);
  if (!rows) return std::unexpected(rows.error());
  source.stats.ngram_evaluations.add();
  const LexiconFile& lexicon = source.engine->lexicon;
  source.stats.word_count_reads.add();
  const auto count = word_value_at(lexicon, word);
  if (!count) return prediction_fail(describe_lexicon_damage(count.error()));
  auto w = exact_fraction_from_u64(*count, lexicon.total_count, budget, cancel);
  if (!w) return w;
  // The bigram row goes first because its result is the w that the trigram row backs off to. A
  // null row is skipped, which leaves the shorter context's value standing unchanged.
  for (const ObservedRow* row : {rows->bigram.get(), rows->trigram.get()}) {
    if (row == nullptr) continue;
    if (auto step = interpolate_row(*row, word, *w, budget, cancel); !step) return std::unexpected(step.error());
  }
  return w;
}

// Gives own + escape x w, where w is the n-gram share. With own = 1/2, escape = 1/4 and w = 1/3,
// that is 1/2 + 1/12 = 7/12.
PredictionResult<ExactFraction> compute(PredictionSource& source, std::uint64_t evidence_id, const LatticeState& state,
                                        HistoryToken target, ExactBitBudget& budget, const CancelFlag* cancel) {
  // History tokens that are not words have no id to check and are passed over; the target is
  // checked whatever its kind.
  for (const HistoryToken& token : {state.previous, state.last}) {
    if (!token.is_word()) continue;
    if (auto checked = check_word(source, token); !checked) return std::unexpected(checked.error());
  }
  if (auto checked = check_word(source, target); !checked) return std::unexpected(checked.error());

  // Stays zero for a target outside the lexicon, which can then get its probability from the
  // evidence alone.
  ExactFraction w;
  if (target.kind == HistoryTokenKind::LexiconWord) {
    auto ngram = ngram_probability(source, state, target.id, budget, cancel);
    if (!ngram) return ngram;
    w = std::move(*ngram);
  }
  const auto record = evidence_record(source, evidence_id);
  if (!record) return std::unexpected(record.error());
  // Trivial evidence leaves the n-gram share as it is, so no further exact arithmetic is charged
  // to the budget.
  if (evidence_is_trivial(**record)) return w;
  auto own = evidence_token_probability(**record, target, budget, cancel);
  if (!own) return own;
  auto escape = evidence_escape_probability(**record, budget, cancel);
  if (!escape) return escape;
  auto shared = exact_fraction_mul(w, *escape, budget, cancel);
  if (!shared) return shared;
  return exact_fraction_add(*own, *shared, budget, cancel);
}

}  // namespace

PredictionResult<ExactFraction> mixed_token_probability(PredictionSource& source, std::uint64_t evidence_id,
                                                        const LatticeState& state, HistoryToken target,
                                                        TransitionCache& cache, ExactBitBudget& budget,
                                                        const CancelFlag* cancel) try {
  // The key does not name the source, so one cache must not serve sources whose data differ.
  const WordProbabilityKey key{evidence_id, state, target};
  if (const auto hit = cache.find(key); hit != cache.end()) {
    count_saturating(budget.transition_cache_hits);
    return hit->second;
  }
  // Tested after the cache, so a cancelled call can still be answered by a hit.
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto result = compute(source, evidence_id, state, target, budget, cancel);
  // Failures return before the insertion, so a cancellation or an exhausted budget is not
  // remembered as the key's answer.
  if (!result) return result;
  cache.emplace(key, *result);
  budget.transition_cache_entries = cache.size();
  return result;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
