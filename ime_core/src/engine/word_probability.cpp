// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/word_probability.h"

#include <algorithm>
#include <cmath>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

constexpr std::string_view kSentenceStartText = "<s>";

bool is_digit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0x1810 && c <= 0x1819); }

bool is_number_punctuation(char32_t c) { return c == U'%' || (c >= U'+' && c <= U'/') || c == U':'; }

bool has_ascii_letter_or_digit(std::string_view text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  }
  return false;
}

}  // namespace

LexiconRead<WordLookup> lookup_word_id(const Engine& engine, std::string_view text) {
  if (text == kSentenceStartText) return WordLookup{true, kSentenceStartWordId};
  return find_word_id(engine.lexicon, text);
}

LexiconRead<std::uint32_t> word_count(const Engine& engine, std::string_view text) {
  const auto found = find_word_id(engine.lexicon, text);
  if (!found) return std::unexpected(found.error());
  if (!found->found) return 0u;
  return word_value_at(engine.lexicon, found->id);
}

LexiconRead<double> unigram_probability(const Engine& engine, std::uint32_t id, bool numeric) {
  const LexiconFile& lexicon = engine.lexicon;
  auto count = word_value_at(lexicon, id);
  if (!count) return std::unexpected(count.error());
  std::uint32_t k = *count;
  if (numeric) {
    const auto& numeric_counts = engine.assets.suffix_raw_values;
    if (auto it = numeric_counts.find(id); it != numeric_counts.end()) k = it->second;
  }
  // Loading refuses a lexicon whose corpus total is 0, so the share is always a number.
  const double p = static_cast<double>(k) / static_cast<double>(lexicon.total_count);
  if (!lexicon.has_kneser_ney) return p;
  auto continuation = continuation_count(lexicon, id);
  if (!continuation) return std::unexpected(continuation.error());
  const double q = lexicon.bigram_type_total == 0
                       ? 0.0
                       : static_cast<double>(*continuation) / static_cast<double>(lexicon.bigram_type_total);
  return std::max(q, 0.1 * p);
}

LexiconRead<double> word_probability(const Engine& engine, std::string_view text, bool numeric) {
  const auto found = find_word_id(engine.lexicon, text);
  if (!found) return std::unexpected(found.error());
  if (!found->found) return 0.0;
  return unigram_probability(engine, found->id, numeric);
}

bool is_numeric_token(std::string_view text) {
  if (text.empty() || text == kSentenceStartText) return false;
  bool has_digit = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    // Ill-formed bytes are no number characters.
    if (utf8_sequence_length(rest) == 0) return false;
    const char32_t c = next_code_point(rest);
    if (is_digit(c)) {
      has_digit = true;
    } else if (!is_number_punctuation(c)) {
      return false;
    }
  }
  return has_digit;
}

bool numeric_context(const Engine& engine, std::span<const std::string> context) {
  if (context.empty() || engine.assets.suffix_raw_values.empty()) return false;
  const std::string& last = context.back();
  if (last.empty() || last == kSentenceStartText) return false;
  return has_ascii_letter_or_digit(last) || is_numeric_token(last);
}

LexiconRead<double> suggestion_probability(const Engine& engine, const ProbabilityContext* context,
                                           const ScoreMap& next_words, std::uint32_t id, double fallback) {
  if (context) return context_word_probability(engine.lexicon, *context, id);
  const auto text = word_text(engine.lexicon, id);
  if (!text) return std::unexpected(text.error());
  const auto it = next_words.find(*text);
  const double v = it == next_words.end() ? 0.0 : it->second;
  // A NaN fallback loses to any score; a NaN score never wins.
  return (std::isnan(fallback) || v > fallback) ? v : fallback;
}

}  // namespace tavn
