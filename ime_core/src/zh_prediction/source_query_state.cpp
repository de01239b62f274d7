/*
 * Takes the probability scale from the engine and numbers added words by their position in
 * external_words.
 */
#include "ime_core/zh_prediction/source_query_state.h"

#include <utility>

namespace tavn {

SourceQueryState::SourceQueryState(std::shared_ptr<const Engine> query_engine) : engine(std::move(query_engine)) {
  // A null engine or an absent scale leaves source_scale at its initial value.
  if (engine && engine->lexicon.probability_scale) source_scale = *engine->lexicon.probability_scale;
}

std::uint32_t SourceQueryState::add_external_word(std::string_view word) {
  // A repeated word gets its first index back.
  if (const auto it = external_word_index.find(word); it != external_word_index.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(external_words.size());
  external_words.emplace_back(word);
  external_word_index.emplace(std::string(word), index);
  return index;
}

}  // namespace tavn
