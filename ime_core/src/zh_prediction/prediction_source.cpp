// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_source.h"

#include <memory_resource>
#include <utility>

#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/static_index.h"

namespace tavn {

// Builds the view that a prediction request reads and sets up the request's own state around it.
// Both overloads put a layer in personal_evidence, a default-constructed one when the handle
// brings none, so the view_ accessors have something to fall back on when user_layer is null. A
// PredictionSource takes over such a view and then gathers rows and external words as the request
// runs.
EngineView engine_view(const EngineHandle& handle) {
  EngineView view;
  view.recent_gamma = handle.cache_weight;
  view.user_layer = handle.user_model;
  view.engine = handle.engine;
  view.personal_evidence = handle.layer ? handle.layer : std::make_shared<const UserLayer>();
  return view;
}

EngineView engine_view(std::shared_ptr<const Engine> engine) {
  EngineView view;
  view.engine = std::move(engine);
  view.personal_evidence = std::make_shared<const UserLayer>();
  return view;
}

// The user model wins whenever there is one; the two tables are not merged. The reference points
// into an object the view holds, so it must not outlive that hold, and a view made without
// engine_view must set one of the two layers.
const TextMap<double>& view_word_weights(const EngineView& view) {
  return view.user_layer ? view.user_layer->unigrams : view.personal_evidence->volatile_words;
}

const PairTable& view_pairs(const EngineView& view) {
  return view.user_layer ? view.user_layer->bigrams : view.personal_evidence->volatile_pairs;
}

const UserWordTable& view_word_table(const EngineView& view) {
  return view.user_layer ? view.user_layer->user_words : view.personal_evidence->user_words;
}

const std::set<std::string, std::less<>>& view_excluded_texts(const EngineView& view) {
  return view.user_layer ? view.user_layer->choice.rejected_candidates
                         : view.personal_evidence->choice.rejected_candidates;
}

// engine reads the member view, since the parameter is already moved from; view must therefore
// stay declared before engine in the class.
PredictionSource::PredictionSource(EngineView engine_view, std::shared_ptr<const StaticIndex> index)
    : view(std::move(engine_view)), engine(view.engine), static_index(std::move(index)) {
  if (engine && engine->lexicon.probability_scale) source_scale = *engine->lexicon.probability_scale;
  // Room for what a long request stores, so the memos do not rehash as they fill; nothing
  // iterates them, so their bucket counts decide nothing.
  row_coefficients.reserve(kReservedRows);
  evidence_memo[0].reserve(kReservedRows);
  lattice_memo.children.reserve(kReservedRows);
}

PredictionSource::PredictionSource(std::shared_ptr<const Engine> query_engine)
    : PredictionSource(engine_view(std::move(query_engine))) {}

ObservedRowRef PredictionSource::make_row(RowSlice entries, std::uint64_t full_mass, std::uint64_t backoff_mass) {
  return make_in_arena<ObservedRow>(ObservedRow{entries, full_mass, backoff_mass, RowGroupMemo(arena.resource())});
}

// The index is the word's position in external_words, taken before the append: with two words
// stored a new one gets 2, and asking for it again returns 2 and adds nothing.
std::uint32_t PredictionSource::add_external_word(std::string_view word) {
  if (const auto it = external_word_index.find(word); it != external_word_index.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(external_words.size());
  external_words.emplace_back(word);
  external_word_index.emplace(std::string(word), index);
  return index;
}

}  // namespace tavn
