// SPDX-License-Identifier: Apache-2.0
#pragma once
// The request's view of the user's words: which stored words the blocked-word sets remove, and
// which of the user's Chinese words the stored vocabulary lacks, so that the request can give
// them ids of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// Only this many of the user's heaviest words join a request, so that a large personal
// dictionary does not grow every request's vocabulary.
inline constexpr std::size_t kExternalWordsFromWeights = 256;

using ExternalWordSet = std::set<std::string, std::less<>>;

// Ids of the stored words named by a blocked-word set of the engine's word layer or of the user
// layer. Texts the vocabulary lacks are ignored.
PredictionResult<std::set<std::uint32_t>> blocked_static_word_ids(const EngineView& view, const CancelFlag* cancel);

// Whether the recency cache contributes: a positive weight and a positive cache mass.
bool recent_cache_takes_part(const EngineView& view);

// The user's Chinese words missing from the stored vocabulary: the second words of the pairs,
// the heaviest words, and, when the cache takes part, its pairs' second words and its words.
// A pair key with an empty or split second word, or a cache word that is empty or holds the pair
// separator, fails with "invalid_evidence_target".
PredictionResult<ExternalWordSet> collect_external_words(const EngineView& view, const CancelFlag* cancel);

// The id of the word at this position of the request's vocabulary.
PredictionResult<std::uint32_t> external_word_id(std::uint64_t position);

// Numbers the words in their order into the source's external vocabulary.
PredictionResult<void> fill_external_vocabulary(PredictionSource& source, const ExternalWordSet& words,
                                                const CancelFlag* cancel);

}  // namespace tavn
