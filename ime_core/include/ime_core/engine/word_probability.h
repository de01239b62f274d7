// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word lookups and the probabilities the queries weigh words by. Every read of the lexicon is
// checked: damaged data answers the damage instead of a number.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/engine/engine.h"
#include "ime_core/engine/probability_context.h"
#include "ime_core/engine/scored_texts.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {

// "<s>" is the sentence start; any other text is searched in the vocabulary (found, id) or
// (not found, insertion position).
LexiconRead<WordLookup> lookup_word_id(const Engine& engine, std::string_view text);

// The lexicon count of a vocabulary word; 0 for any other text.
LexiconRead<std::uint32_t> word_count(const Engine& engine, std::string_view text);

// The unigram share of word id. `numeric` takes the count after a number or Latin word from the
// numeric context counts when they have the word.
LexiconRead<double> unigram_probability(const Engine& engine, std::uint32_t id, bool numeric);

// unigram_probability of a vocabulary word; 0 for any other text.
LexiconRead<double> word_probability(const Engine& engine, std::string_view text, bool numeric);

// Digits (ASCII or Mongolian) with % + , - . / : only, at least one digit.
bool is_numeric_token(std::string_view text);

// After a number or a Latin word (the last context word holds an ASCII letter or digit, or is a
// numeric token), word counts come from the numeric context counts, when there are any.
bool numeric_context(const Engine& engine, std::span<const std::string> context);

// The weight of a suggested word: under the probability context when there is one, otherwise
// the larger of its next-word score and the fallback.
LexiconRead<double> suggestion_probability(const Engine& engine, const ProbabilityContext* context,
                                           const ScoreMap& next_words, std::uint32_t id, double fallback);

}  // namespace tavn
