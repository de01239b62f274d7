// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/word_probability.h"

#include <algorithm>
#include <new>

#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/evidence_fractions.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/source_model.h"
#include "observed_words.h"

namespace tavn {

namespace {

// Keeps only the verdict of the lookup; the text it finds is dropped.
PredictionResult<void> check_word_token(PredictionSource& source, HistoryToken token) {
  auto text = check_target_word_id(source, token.kind, token.id);
  if (!text) return std::unexpected(std::move(text.error()));
  return {};
}

// One level of interpolation: g/N + (beta/N) x lower, the weight beta/N kept for the row's next word.
PredictionResult<ScaledInterval> interpolate_row(const ObservedRow& row, std::uint32_t word,
                                                 const ScaledInterval& lower, std::optional<ScaledInterval>& weight,
                                                 const CancelFlag* cancel) {
  // With g = 3, N = 10, beta = 4 and a lower level of 0.05, the result is 0.3 + 0.4 x 0.05 = 0.32.
  const std::uint32_t g = observed_words::row_count_of(row.entries, word);
  const auto seen = integer_ratio_cancellable(g, row.full_mass, cancel);
  if (!seen) return seen;
  // The weight depends on the row and not on the word, so the first word asked pays for the
  // division and later ones reuse it. A failed division leaves it unset.
  if (!weight) {
    const auto found = integer_ratio_cancellable(row.backoff_mass, row.full_mass, cancel);
    if (!found) return found;
    weight = *found;
  }
  const auto backed_off = interval_mul_cancellable(*weight, lower, cancel);
  if (!backed_off) return backed_off;
  return interval_add_cancellable(*seen, *backed_off, cancel);
}

// The state's rows into `kept`, looked up once for it. A state handed in unchecked has its tokens
// checked with the lookup.
PredictionResult<void> fetch_state_rows(PredictionSource& source, const LatticeState& state, bool state_checked,
                                        StateRows& kept, const CancelFlag* cancel) {
  // `fetched` is set only after a successful lookup, so a failed or cancelled one is tried again
  // on the next call.
  if (kept.fetched) return {};
  if (state_checked) {
    const auto rows = checked_observed_rows(source, state.previous, state.last, cancel);
    if (!rows) return std::unexpected(rows.error());
    // Bare pointers that own nothing: `rows` ends with this function, so the row objects must be
    // kept alive elsewhere while `kept` is in use. A null pointer means there is no row at that
    // level.
    kept.bigram = rows->bigram->get();
    kept.trigram = rows->trigram->get();
  } else {
    const auto rows = observed_trigram_row(source, state.previous, state.last, cancel);
    if (!rows) return std::unexpected(rows.error());
    kept.bigram = rows->bigram.get();
    kept.trigram = rows->trigram.get();
  }
  kept.fetched = true;
  return {};
}

// Builds the probability from the bottom up: the unigram ratio, then the bigram row over it, then
// the trigram row over that. A level without a row passes the lower value through unchanged. What
// depends on the word is kept in `parts`, what depends on the state in `rows`.
PredictionResult<ScaledInterval> ngram_probability(PredictionSource& source, const LatticeState& state,
                                                   bool state_checked, std::uint32_t word, WordParts& parts,
                                                   StateRows& rows, const CancelFlag* cancel) {
  if (auto fetched = fetch_state_rows(source, state, state_checked, rows, cancel); !fetched) {
    return std::unexpected(fetched.error());
  }
  // The unigram ratio is the same after every state, so the lexicon is read once per WordParts,
  // and the read counter rises once with it.
  if (!parts.unigram) {
    const LexiconFile& lexicon = source.engine->lexicon;
    source.stats.word_count_reads.add();
    const auto count = word_value_at(lexicon, word);
    if (!count) return prediction_fail(describe_lexicon_damage(count.error()));
    const auto unigram = integer_ratio_cancellable(*count, lexicon.total_count, cancel);
    if (!unigram) return unigram;
    parts.unigram = *unigram;
  }
  PredictionResult<ScaledInterval> p = *parts.unigram;
  if (rows.bigram != nullptr) {
    // The bigram row is the last token's, so its level is the same for every state ending in it.
    const std::uint64_t last = history_token_bits(state.last);
    if (const ScaledInterval* known = parts.bigram_level(last)) {
      p = *known;
    } else {
      p = interpolate_row(*rows.bigram, word, *p, rows.bigram_weight, cancel);
      if (!p) return p;
      // Kept only after success, so a cancelled computation leaves no level behind for other
      // states.
      parts.keep_bigram_level(last, *p);
    }
  }
  // This level depends on both tokens of the state, so its value is not kept in `parts`; only its
  // weight stays, in `rows`.
  if (rows.trigram != nullptr) p = interpolate_row(*rows.trigram, word, *p, rows.trigram_weight, cancel);
  return p;
}

// P mixed with the context: (B/A) x P + count/A, or P itself when the context changes nothing.
PredictionResult<ScaledInterval> mix_evidence(const EvidenceRecord& record, HistoryToken word, const ScaledInterval& p,
                                              const CancelFlag* cancel) {
  if (evidence_is_trivial(record)) return p;
  ExactBitBudget budget;  // unlimited, and its peak is not kept
  // With a share of 0.8, P = 0.32 and a coefficient of 0.05, the result is 0.8 x 0.32 + 0.05 =
  // 0.306.
  const auto share = evidence_ngram_share_interval(record, budget, cancel);
  if (!share) return share;
  const auto coefficient = evidence_coefficient_interval(record, word, budget, cancel);
  if (!coefficient) return coefficient;
  const auto scaled = interval_mul_cancellable(*share, p, cancel);
  if (!scaled) return scaled;
  return interval_add_cancellable(*scaled, *coefficient, cancel);
}

// Works out an answer the memo lacks: token checks, then the n-gram value, then the evidence mixed
// in. It must leave the memo alone, because the caller holds a probed slot across this call.
PredictionResult<ScaledInterval> compute_word_probability(PredictionSource& source, std::uint64_t evidence_handle,
                                                          const LatticeState& state, bool state_checked,
                                                          HistoryToken word, WordParts& parts, StateRows& rows,
                                                          const CancelFlag* cancel) {
  if (!state_checked) {
    for (const HistoryToken& token : {state.previous, state.last}) {
      // Tokens that are not words have no id to look up and pass unchecked.
      if (!token.is_word()) continue;
      if (auto checked = check_word_token(source, token); !checked) return std::unexpected(checked.error());
    }
  }
  // Checked once per WordParts, however many states follow; a failed check is not remembered.
  if (!parts.word_checked) {
    if (auto checked = check_word_token(source, word); !checked) return std::unexpected(checked.error());
    parts.word_checked = true;
  }

  // A word of another kind has no n-gram value and enters the mixture with 0, so whatever
  // probability it gets comes from the evidence. With a trivial record it stays 0.
  ScaledInterval p = ScaledInterval::zero();
  if (word.kind == HistoryTokenKind::LexiconWord) {
    const auto ngram = ngram_probability(source, state, state_checked, word.id, parts, rows, cancel);
    if (!ngram) return ngram;
    p = *ngram;
  }
  const auto record = evidence_record(source, evidence_handle);
  if (!record) return std::unexpected(record.error());
  return mix_evidence(**record, word, p, cancel);
}

// One probe finds the triple or the free slot it takes: the computation never touches the memo,
// so the slot is still free when the answer comes, and a failure leaves it so.
PredictionResult<ScaledInterval> memoised_probability(PredictionSource& source, std::uint64_t evidence_handle,
                                                      const LatticeState& state, bool state_checked, HistoryToken word,
                                                      std::uint64_t seed, WordParts& parts, StateRows& rows,
                                                      const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto& memo = source.word_probabilities;
  const WordProbabilityKey key{evidence_handle, state, word};
  // Makes room before it answers, so the later fill does not move the table. The slot is good only
  // until the next probe, which may grow it.
  const WordProbabilityMemo::Probe slot = memo.probe(key, seed);
  // A hit returns before any token check or row lookup, leaving `parts` and `rows` as they were.
  if (slot.known) return memo.value(slot);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  PredictionResult<ScaledInterval> p =
      compute_word_probability(source, evidence_handle, state, state_checked, word, parts, rows, cancel);
  // Failures are not stored: a cancelled computation must not become the lasting answer for this
  // triple.
  if (p) memo.fill(slot, key, *p);
  return p;
} catch (const std::bad_alloc&) {
  // The handler covers the whole body, including the memo's growth in the probe, so running out of
  // memory fails this request instead of unwinding further.
  return std::unexpected(resource_allocation_failed());
}

}  // namespace

// For a single question: nothing is shared with other calls except through the memo, and the state
// counts as unchecked, so a miss checks its tokens as well as the word.
PredictionResult<ScaledInterval> mixture_word_probability(PredictionSource& source, std::uint64_t evidence_handle,
                                                          const LatticeState& state, HistoryToken word,
                                                          const CancelFlag* cancel) {
  WordParts parts;
  StateRows rows(state);
  return memoised_probability(source, evidence_handle, state, false, word,
                              WordProbabilityMemo::seed_of(evidence_handle, word), parts, rows, cancel);
}

// The count keeps rising past the array's size, hence the min: if there were 4 places, a count of
// 6 would still scan 4. The pointer leads into the array, so a later keep_bigram_level may
// overwrite what it shows.
const ScaledInterval* WordParts::bigram_level(std::uint64_t last) const {
  for (std::size_t i = 0; i < std::min(bigram_count, kBigramLevels); ++i) {
    if (bigram_levels[i].first == last) return &bigram_levels[i].second;
  }
  return nullptr;
}

// Fills the places in a ring, the oldest giving way: if there were 4, the fifth level would land
// in place 0. It is called after a failed lookup, so no `last` is held twice.
void WordParts::keep_bigram_level(std::uint64_t last, const ScaledInterval& level) {
  bigram_levels[bigram_count % kBigramLevels] = {last, level};
  ++bigram_count;
}

// The rows live for this one call; a caller asking several words after the same state should use
// the overload that takes them.
PredictionResult<ScaledInterval> WordAfterStates::after(PredictionSource& source, const LatticeState& checked_state,
                                                        const CancelFlag* cancel) {
  StateRows rows(checked_state);
  return after(source, checked_state, rows, cancel);
}

// The state's tokens are not checked here; the caller must have done so. `parts_` carries over
// from call to call, which is sound because the word and handle are this object's own.
PredictionResult<ScaledInterval> WordAfterStates::after(PredictionSource& source, const LatticeState& checked_state,
                                                        StateRows& rows, const CancelFlag* cancel) {
  // Comes first because `rows` may last have served another state, whose rows and weights would
  // give a wrong answer for this one.
  rows.hold(checked_state);
  return memoised_probability(source, handle_, checked_state, true, word_, seed_, parts_, rows, cancel);
}

// Only a hint to the processor: it uses the same key and seed as the later probe, so it aims at
// the slot where that search starts, and changes no result.
void WordAfterStates::prefetch(const PredictionSource& source, const LatticeState& state) const {
  source.word_probabilities.prefetch({handle_, state, word_}, seed_);
}

}  // namespace tavn
