// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/query_probability_context.h"

#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/prepare_probability_context.h"

namespace tavn {

namespace {

// "<s>" is the sentence start, a word outside the vocabulary the unknown word.
Result<std::uint32_t> context_word_id(const Engine& engine, std::string_view word) {
  auto id = vocabulary_id(engine, word, true);
  // A failed read is an error, while a word that is merely absent goes on as kUnknownWordId.
  if (!id) return fail(describe_lexicon_damage(id.error()));
  return id->value_or(kUnknownWordId);
}

}  // namespace

// Treats last as a valid id and starts with an empty cache on each call, so rules cached by last
// word are not reused between calls. When previous_present is false, the trigram step ends before
// it uses previous.
Result<ProbabilityContext> probability_context_for_ids(const EngineHandle& view, bool previous_present,
                                                       std::uint32_t previous, std::uint32_t last) {
  // Without a cancel flag the preparation fails only on damaged data.
  LowerContextCache cache;
  return prepare_probability_context(view, previous_present, previous, true, last, cache);
}

// At most the final two words count: for a, b, c the context has b as previous and c as last.
Result<ProbabilityContext> probability_context_for_words(const EngineHandle& view,
                                                         std::span<const std::string> words) {
  // A trailing sentence start drops whatever stands before it, just like an empty list.
  if (words.empty() || words.back() == "<s>") {
    return probability_context_for_ids(view, false, kSentenceStartWordId, kSentenceStartWordId);
  }
  const Engine& engine = *view.engine;
  auto last = context_word_id(engine, words.back());
  if (!last) return std::unexpected(last.error());
  // A single word forms no pair, so its context rests on the bigram level alone.
  if (words.size() < 2) return probability_context_for_ids(view, false, kSentenceStartWordId, *last);
  auto previous = context_word_id(engine, words[words.size() - 2]);
  if (!previous) return std::unexpected(previous.error());
  return probability_context_for_ids(view, true, *previous, *last);
}

}  // namespace tavn
