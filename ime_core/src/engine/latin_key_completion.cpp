// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/latin_key_completion.h"

#include <cmath>

#include "ime_core/engine/prefix_words.h"
#include "ime_core/engine/translit_lookup.h"
#include "ime_core/engine/typo_variants.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"
#include "text_chars.h"

namespace tavn {
namespace {

using query_support::damaged;

// From this lexicon count a word found by its key is taken to be what the user means.
constexpr std::uint32_t kConfidentCount = 1000;
constexpr double kExactKeyFactor = 4.0;
constexpr double kKeyWordShare = 0.08;
constexpr double kPrefixWordShare = 0.16;
constexpr std::size_t kMinLookupChars = 5;
constexpr std::size_t kMinLatinTypoChars = 3;

bool is_latin_query(std::string_view query) { return !query.empty() && text_chars::is_ascii_letters(query); }

struct KeyWord {
  std::string_view text;  // in the lexicon's map
  std::uint32_t count = 0;
};

Result<KeyWord> key_word(const Engine& engine, std::uint32_t id) {
  const auto text = word_text(engine.lexicon, id);
  if (!text) return damaged(text.error());
  const auto count = word_value_at(engine.lexicon, id);
  if (!count) return damaged(count.error());
  return KeyWord{*text, *count};
}

// The context weight of a word reached through a key, from its own unigram share.
Result<double> key_word_weight(const CompletionContext& q, std::uint32_t id, std::string_view text) {
  const auto p = word_probability(q.engine, text, q.numeric);
  if (!p) return damaged(p.error());
  return adjusted_probability(q, id, kKeyWordShare * *p);
}

Result<void> raise_exact_keys(const CompletionContext& q, CompletionPool& pool) {
  const auto ids = exact_translit_ids(q.engine, q.query);
  if (!ids) return std::unexpected(ids.error());
  for (std::uint32_t id : *ids) {
    const auto word = key_word(q.engine, id);
    if (!word) return std::unexpected(word.error());
    const auto weight = key_word_weight(q, id, word->text);
    if (!weight) return std::unexpected(weight.error());
    pool.raise(word->text, kExactKeyFactor * *weight);
    pool.prefer(word->text);
    if (word->count >= kConfidentCount) pool.pin(word->text);
  }
  return {};
}

Result<void> raise_key_prefixes(const CompletionContext& q, CompletionPool& pool) {
  for (std::uint32_t id : translit_prefix_ids(q.engine, q.query)) {
    const auto word = key_word(q.engine, id);
    if (!word) return std::unexpected(word.error());
    const auto weight = key_word_weight(q, id, word->text);
    if (!weight) return std::unexpected(weight.error());
    pool.raise(word->text, *weight);
    if (word->count >= kConfidentCount) pool.prefer(word->text);
  }
  return {};
}

Result<void> raise_transliterated_forms(const CompletionContext& q, CompletionPool& pool) {
  if (!q.view.options[kOptionTranslitLookup] || q.engine.assets.suffix_codes.empty() ||
      !text_chars::longer_than(q.query, kMinLookupChars - 1)) {
    return {};
  }
  const auto forms = transliteration_lookup(q.view, q.query, q.numeric);
  if (!forms) return std::unexpected(forms.error());
  for (const ScoredText& form : *forms) {
    pool.raise(form.text, form.score);
    pool.prefer(form.text);
  }
  return {};
}

// A Latin variant reaches words through the key table, any other through the vocabulary.
Result<void> raise_key_variant(const CompletionContext& q, std::string_view variant, double closeness,
                               CompletionPool& pool) {
  if (!is_latin_query(variant)) return {};
  for (std::uint32_t id : translit_prefix_ids(q.engine, variant)) {
    const auto text = word_text(q.engine.lexicon, id);
    if (!text) return damaged(text.error());
    const auto weight = key_word_weight(q, id, *text);
    if (!weight) return std::unexpected(weight.error());
    pool.raise(*text, closeness * *weight);
  }
  return {};
}

Result<void> raise_word_variant(const CompletionContext& q, std::string_view variant, double closeness,
                                CompletionPool& pool) {
  const auto ids = prefix_word_ids(q.engine, variant);
  if (!ids) return std::unexpected(ids.error());
  for (std::uint32_t id : *ids) {
    const auto text = word_text(q.engine.lexicon, id);
    if (!text) return damaged(text.error());
    const auto p = unigram_probability(q.engine, id, q.numeric);
    if (!p) return damaged(p.error());
    const auto weight = adjusted_probability(q, id, kPrefixWordShare * *p);
    if (!weight) return std::unexpected(weight.error());
    pool.raise(*text, closeness * *weight);
  }
  return {};
}

}  // namespace

Result<void> complete_latin_keys(const CompletionContext& q, CompletionPool& pool) {
  if (q.engine.translit_keys.size() == 0 || !is_latin_query(q.query)) return {};
  if (auto done = raise_exact_keys(q, pool); !done) return done;
  if (auto done = raise_key_prefixes(q, pool); !done) return done;
  return raise_transliterated_forms(q, pool);
}

Result<void> complete_typo_variants(const CompletionContext& q, CompletionPool& pool) {
  const std::vector<TypoVariant> variants = typo_variants(q.view, q.query, false);
  if (variants.empty()) return {};
  const bool through_keys = q.view.options[kOptionLatinSubstitutions] && q.engine.translit_keys.size() != 0 &&
                            is_latin_query(q.query) && text_chars::longer_than(q.query, kMinLatinTypoChars - 1);
  for (const TypoVariant& variant : variants) {
    const double closeness = std::exp(-4.0 * variant.cost);
    auto done = through_keys ? raise_key_variant(q, variant.text, closeness, pool)
                             : raise_word_variant(q, variant.text, closeness, pool);
    if (!done) return done;
  }
  return {};
}

}  // namespace tavn
