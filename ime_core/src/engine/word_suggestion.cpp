// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/word_suggestion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/context_tokens.h"
#include "ime_core/engine/learned_word.h"
#include "ime_core/engine/next_word_map.h"
#include "ime_core/engine/prefix_words.h"
#include "ime_core/engine/query_probability_context.h"
#include "ime_core/engine/stem_suffix.h"
#include "ime_core/engine/typo_variants.h"
#include "ime_core/engine/word_probability.h"

namespace tavn {

namespace {

constexpr double kFrequentVariantFactor = 20.0;  // a variant of a word must be this much more frequent
constexpr double kCompletionFallbackShare = 0.16;
constexpr double kVariantCompletionWeight = 0.7;
constexpr double kDroppedLastCharCost = 0.5;
constexpr std::size_t kCompletionsPerText = 10;

std::unexpected<std::string> damaged(const LexiconDamage& damage) {
  return std::unexpected(describe_lexicon_damage(damage));
}

double closeness(double cost) { return std::exp(-4.0 * cost); }

std::string_view without_last_char(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t at = 0; at < text.size(); at += char_length_at(text.substr(at))) last = at;
  return text.substr(0, last);
}

LexiconRead<std::optional<std::uint32_t>> vocabulary_word(const LexiconFile& lexicon, std::string_view text) {
  auto found = find_word_id(lexicon, text);
  if (!found) return std::unexpected(found.error());
  return found->found ? std::optional<std::uint32_t>(found->id) : std::nullopt;
}

std::vector<WordSuggestion> ranked(ScoreMap&& scores, std::size_t limit) {
  std::vector<WordSuggestion> list = collect_scored_texts(std::move(scores));
  sort_by_score_descending(list, limit);
  return list;
}

struct Query {
  const EngineHandle& view;
  const Engine& engine;
  const std::string& typed;
  std::span<const std::string> context;
  const ProbabilityContext* probability;  // the zh engine over a version 5 lexicon only
  std::uint32_t limit;
};

// The typed word is a word: itself first, then variants at least twenty times as frequent.
Result<std::vector<WordSuggestion>> suggest_for_word(const Query& q, std::uint32_t id) {
  const LexiconFile& lexicon = q.engine.lexicon;
  const BlockTables& block = q.engine.assets.block;
  auto count = word_value_at(lexicon, id);
  if (!count) return damaged(count.error());
  const double threshold = kFrequentVariantFactor * static_cast<double>(*count);
  ScoreMap scores;
  for (const TypoVariant& variant : typo_variants(q.view, q.typed, true)) {
    if (variant.text == q.typed) continue;
    auto other = vocabulary_word(lexicon, variant.text);
    if (!other) return damaged(other.error());
    if (!*other) continue;
    auto other_count = word_value_at(lexicon, **other);
    if (!other_count) return damaged(other_count.error());
    if (!(static_cast<double>(*other_count) >= threshold)) continue;
    if (is_blocked_text(block, variant.text)) continue;
    auto p = q.probability ? context_word_probability(lexicon, *q.probability, **other)
                           : unigram_probability(q.engine, **other, false);
    if (!p) return damaged(p.error());
    offer_score(scores, variant.text, closeness(variant.cost) * *p);
  }
  std::vector<WordSuggestion> list;
  list.reserve(scores.size() + 1);
  list.push_back({q.typed, 1.0});
  for (WordSuggestion& s : ranked(std::move(scores), SIZE_MAX)) list.push_back(std::move(s));
  if (list.size() > q.limit) list.resize(q.limit);
  return list;
}

// Offers of corrections and completions of a text that is no word.
class NonWordOffers {
 public:
  NonWordOffers(const Query& q, bool numeric, ScoreMap next_words)
      : q_(q), numeric_(numeric), next_words_(std::move(next_words)) {}

  Result<void> correction(std::string_view text, double cost) {
    const double weight = closeness(cost);
    auto id = vocabulary_word(q_.engine.lexicon, text);
    if (!id) return damaged(id.error());
    if (*id) {
      auto u = unigram_probability(q_.engine, **id, numeric_);
      if (!u) return damaged(u.error());
      auto p = suggestion_probability(q_.engine, q_.probability, next_words_, **id, *u);
      if (!p) return damaged(p.error());
      offer_score(scores_, text, weight * *p);
    }
    return completions(text, weight);
  }

  // The first completions of text at their suggestion probability; those of a correction weigh
  // w x P x 0.7 with the correction's closeness w.
  Result<void> completions(std::string_view text, std::optional<double> correction_weight) {
    auto ids = prefix_word_ids(q_.engine, text);
    if (!ids) return std::unexpected(ids.error());
    const std::size_t n = std::min(ids->size(), kCompletionsPerText);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t k = (*ids)[i];
      auto u = unigram_probability(q_.engine, k, numeric_);
      if (!u) return damaged(u.error());
      auto p = suggestion_probability(q_.engine, q_.probability, next_words_, k, kCompletionFallbackShare * *u);
      if (!p) return damaged(p.error());
      auto word = word_text(q_.engine.lexicon, k);
      if (!word) return damaged(word.error());
      offer_score(scores_, *word, correction_weight ? *correction_weight * *p * kVariantCompletionWeight : *p);
    }
    return {};
  }

  ScoreMap& scores() { return scores_; }

 private:
  const Query& q_;
  bool numeric_;
  ScoreMap next_words_;
  ScoreMap scores_;
};

Result<std::vector<WordSuggestion>> suggest_for_non_word(const Query& q) {
  const bool numeric = numeric_context(q.engine, q.context);
  auto next_words = next_word_map(q.view, q.context);
  if (!next_words) return std::unexpected(next_words.error());
  NonWordOffers offers(q, numeric, std::move(*next_words));

  std::vector<TypoVariant> variants = typo_variants(q.view, q.typed, true);
  if (q.view.options[kOptionTypoCorrection] && q.view.options[kOptionTypoEdits] && count_chars(q.typed) >= 3) {
    variants.push_back({std::string(without_last_char(q.typed)), kDroppedLastCharCost});
  }
  for (const TypoVariant& variant : variants) {
    if (auto done = offers.correction(variant.text, variant.cost); !done) return std::unexpected(done.error());
  }
  if (auto done = offers.completions(q.typed, std::nullopt); !done) return std::unexpected(done.error());

  auto forms = stem_suffix_suggestions(q.view, q.typed, numeric);
  if (!forms) return std::unexpected(forms.error());
  for (const auto& [text, score] : *forms) offer_score(offers.scores(), text, score);
  return ranked(std::move(offers.scores()), q.limit);
}

}  // namespace

Result<std::vector<WordSuggestion>> word_suggestion_root(const EngineHandle& view, std::string_view text,
                                                         std::span<const std::string> context, std::uint32_t limit) {
  const Engine& engine = *view.engine;
  const std::string typed = normalize_learned_word(engine, text);
  std::vector<std::string> words;
  words.reserve(context.size());
  for (const std::string& word : context) words.push_back(normalize_learned_word(engine, word));
  const bool probability_rows = engine.lexicon.version == 5;
  if (probability_rows) {
    auto segmented = tokenize_context(view, words, nullptr);
    if (!segmented) return std::unexpected(segmented.error());
    words = std::move(*segmented);
  }
  std::optional<ProbabilityContext> probability;
  if (engine.chinese && probability_rows) {
    auto prepared = probability_context_for_words(view, words);
    if (!prepared) return std::unexpected(prepared.error());
    probability = std::move(*prepared);
  }
  const Query q{view, engine, typed, words, probability ? &*probability : nullptr, limit};

  if (engine.assets.block.blocked_words.contains(typed)) return std::vector<WordSuggestion>{{typed, 1.0}};
  auto id = vocabulary_word(engine.lexicon, typed);
  if (!id) return damaged(id.error());
  return *id ? suggest_for_word(q, **id) : suggest_for_non_word(q);
}

}  // namespace tavn
