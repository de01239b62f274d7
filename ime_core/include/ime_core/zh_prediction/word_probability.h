#pragma once
// The probability that a word follows a two-token history: the lexicon's interpolated trigram
// model (unigram counts, then the bigram row of the last token, then the trigram row of the pair)
// mixed with the evidence context of the position. The lattice asks for the same triples again
// and again, so every answer is remembered in the source.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

// An interval enclosing P(word | state) under the evidence context `evidence_handle`. The word is
// a vocabulary word or one of the request's external words; an external word has no n-gram
// probability, only its evidence coefficient. A failure stores nothing.
PredictionResult<ScaledInterval> mixture_word_probability(PredictionSource& source, std::uint64_t evidence_handle,
                                                          const LatticeState& state, HistoryToken word,
                                                          const CancelFlag* cancel);

}  // namespace tavn
