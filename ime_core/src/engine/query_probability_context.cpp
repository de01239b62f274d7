#include "ime_core/engine/query_probability_context.h"

#include "ime_core/engine/prepare_probability_context.h"
#include "ime_core/engine/word_probability.h"

namespace tavn {

namespace {

// The id of a context word: the sentence start for "<s>", the unknown word outside the vocabulary.
Result<std::uint32_t> context_word_id(const Engine& engine, std::string_view word) {
  auto found = lookup_word_id(engine, word);
  if (!found) return fail(describe_lexicon_damage(found.error()));
  return found->found ? found->id : kUnknownWordId;
}

}  // namespace

Result<ProbabilityContext> probability_context_for_ids(const EngineHandle& view, bool previous_present,
                                                       std::uint32_t previous, std::uint32_t last) {
  // Without a cancel flag the preparation fails only on damaged data.
  LowerContextCache cache;
  return prepare_probability_context(view, previous_present, previous, true, last, cache);
}

Result<ProbabilityContext> probability_context_for_words(const EngineHandle& view,
                                                         std::span<const std::string> words) {
  if (words.empty() || words.back() == "<s>") {
    return probability_context_for_ids(view, false, kSentenceStartWordId, kSentenceStartWordId);
  }
  const Engine& engine = *view.engine;
  auto last = context_word_id(engine, words.back());
  if (!last) return std::unexpected(last.error());
  if (words.size() < 2) return probability_context_for_ids(view, false, kSentenceStartWordId, *last);
  auto previous = context_word_id(engine, words[words.size() - 2]);
  if (!previous) return std::unexpected(previous.error());
  return probability_context_for_ids(view, true, *previous, *last);
}

}  // namespace tavn
