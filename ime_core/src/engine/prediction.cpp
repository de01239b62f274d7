// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prediction.h"

#include <algorithm>
#include <cmath>

#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/learned_word.h"
#include "ime_core/engine/map_prediction.h"
#include "ime_core/engine/source_model_prediction.h"

namespace tavn {
namespace {

constexpr std::string_view kSegmentationNotCancellable =
    "uncontrolled Chinese context segmentation cannot be cancelled";

// The `limit` best by score, then sorted: selecting first keeps the sort as small as the result.
std::vector<Prediction> best_of(ScoreMap&& candidates, std::uint32_t limit) {
  std::vector<Prediction> list = collect_scored_texts(std::move(candidates));
  // NaN scores would break the strict ordering that nth_element and sort require, so nonfinite
  // scores go first. They also take no place within the limit.
  std::erase_if(list, [](const Prediction& p) { return !std::isfinite(p.score); });
  if (list.size() > limit) {
    // Moves the best entries to the front in no particular order. With 10000 candidates and a
    // limit of 10, only ten are left to sort.
    std::nth_element(list.begin(), list.begin() + limit, list.end(), score_descending);
    list.resize(limit);
  }
  std::sort(list.begin(), list.end(), score_descending);
  return list;
}

}  // namespace

// Normalizes the context words, segments them, collects candidates from one of two sources and
// returns the best in descending score. An error from segmentation or from the source ends the
// call.
Result<std::vector<Prediction>> prediction_root(const EngineHandle& view, std::span<const std::string> context,
                                                std::uint32_t limit) {
  const Engine& engine = *view.engine;
  std::vector<std::string> words;
  words.reserve(context.size());
  for (const std::string& word : context) words.push_back(normalize_learned_word(engine, word));
  auto segments = tokenize_context(view, words, nullptr);
  if (!segments) {
    // The bare "cancelled" error is replaced by a fuller message, since this call passes a null
    // third argument to tokenize_context.
    if (segments.error() == "cancelled") return fail(std::string(kSegmentationNotCancellable));
    return std::unexpected(segments.error());
  }
  Result<ScoreMap> candidates;
  if (engine.chinese && engine.lexicon.version == 5) {
    // A zero limit returns only after segmentation, so context errors are still reported.
    if (limit == 0) return std::vector<Prediction>{};
    candidates = predict_from_source_model(view, words, *segments, limit);
  } else {
    // This source is not given the limit; best_of does the trimming.
    candidates = predict_from_maps(view, *segments);
  }
  if (!candidates) return std::unexpected(candidates.error());
  return best_of(std::move(*candidates), limit);
}

}  // namespace tavn
