// SPDX-License-Identifier: Apache-2.0
#pragma once
// The probability that a word follows a two-token history: the lexicon's interpolated trigram
// model (unigram counts, then the bigram row of the last token, then the trigram row of the pair)
// mixed with the evidence context of the position. The lattice asks for the same triples again
// and again, so every answer is remembered in the source.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"
#include "ime_core/zh_prediction/state_rows.h"

namespace tavn {

// An interval enclosing P(word | state) under the evidence context `evidence_handle`. The word is
// a vocabulary word or one of the request's external words; an external word has no n-gram
// probability, only its evidence coefficient. A failure stores nothing.
PredictionResult<ScaledInterval> mixture_word_probability(PredictionSource& source, std::uint64_t evidence_handle,
                                                          const LatticeState& state, HistoryToken word,
                                                          const CancelFlag* cancel);

// What P(word | state) shares over states: the word's check, its unigram share and the bigram level
// after a last token. Each is found when a state first needs it and kept only while one word is
// carried under one evidence context; a failure keeps nothing.
struct WordParts {
  static constexpr std::size_t kBigramLevels = 4;
  bool word_checked = false;
  std::optional<ScaledInterval> unigram;
  // count/V carried through the bigram row of a last token, by history_token_bits of that token.
  std::array<std::pair<std::uint64_t, ScaledInterval>, kBigramLevels> bigram_levels{};
  std::size_t bigram_count = 0;

  const ScaledInterval* bigram_level(std::uint64_t last) const;
  void keep_bigram_level(std::uint64_t last, const ScaledInterval& level);
};

// mixture_word_probability of one word after many states under one evidence context, as the
// lattice asks when it carries a map across a word: the same answers, the same memo, with the
// word's shared parts found once. The states' word tokens must have passed the check already in
// this source (the lattice's states are made of words whose probability was computed), so they are
// not checked again.
class WordAfterStates {
 public:
  WordAfterStates(std::uint64_t evidence_handle, HistoryToken word)
      : handle_(evidence_handle), word_(word), seed_(WordProbabilityMemo::seed_of(evidence_handle, word)) {}
  PredictionResult<ScaledInterval> after(PredictionSource& source, const LatticeState& checked_state,
                                         const CancelFlag* cancel);
  // The same, reading and filling the state's rows that the caller keeps for it.
  PredictionResult<ScaledInterval> after(PredictionSource& source, const LatticeState& checked_state,
                                         StateRows& rows, const CancelFlag* cancel);
  // Asks the memory for where the memo keeps the word after the state, ahead of `after`.
  void prefetch(const PredictionSource& source, const LatticeState& state) const;

 private:
  std::uint64_t handle_;
  HistoryToken word_;
  std::uint64_t seed_;  // the memo's hash part of the handle and the word
  WordParts parts_;
};

}  // namespace tavn
