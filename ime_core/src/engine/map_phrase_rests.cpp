// SPDX-License-Identifier: Apache-2.0
// The rests of the lexicon's phrases that the last one or two context words begin.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ime_core/engine/map_prediction.h"
#include "ime_core/engine/personal_scoring.h"
#include "ime_core/engine/word_probability.h"
#include "ime_core/user_model/user_model.h"
#include "map_enrichment.h"
#include "query_support.h"

namespace tavn::map_enrichment {
namespace {

using query_support::damaged;

// Scales both kinds of offer. With a phrase count of 50 and a first word count of 200, an ordinary
// phrase scores 0.4 * 0.25 = 0.1 and a whitelisted one 0.4 * (0.4 + 0.25) = 0.26.
constexpr double kPhraseWeight = 0.4;
constexpr double kWhitelistBonus = 0.4;
// Phrase rests crowd out single words quickly: the search ends at the sixth improvement.
constexpr int kMaxImprovements = 5;

// Holds the whole phrase, context words included; the rest is cut off only when it is offered.
struct Phrase {
  std::vector<std::string> tokens;
  double weight;  // the phrase's count
};

// The size test must come first, because `std::equal` reads as many tokens as there are words.
bool begins_with(const std::vector<std::string>& tokens, std::span<const std::string> words) {
  return tokens.size() >= words.size() && std::equal(words.begin(), words.end(), tokens.begin());
}

// Serves two purposes: with the pair separator it builds a whitelist key, with the engine's word
// joiner the text that is offered.
std::string joined(std::span<const std::string> tokens, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) text.append(separator);
    text.append(tokens[i]);
  }
  return text;
}

// The phrases of the first word's entry that go on after the context words.
Result<std::vector<Phrase>> phrases_after(const Engine& engine, IndexRange ids, std::span<const std::string> words) {
  const KeyIdTable& starts = engine.core.extra_first_word;
  std::vector<Phrase> phrases;
  for (std::size_t j = ids.first; j < ids.end; ++j) {
    const std::uint32_t id = starts.value_at(j);
    auto tokens = phrase_tokens(engine, id);
    if (!tokens) return damaged(tokens.error());
    // A phrase no longer than the context has no rest to offer. This also guarantees that each
    // kept phrase has a first token for `first_word_divisor`.
    if (tokens->size() <= words.size() || !begins_with(*tokens, words)) continue;
    auto weight = extra_string_value(engine.lexicon, id);
    if (!weight) return damaged(weight.error());
    phrases.push_back({std::move(*tokens), static_cast<double>(*weight)});
  }
  return phrases;
}

// The larger of 1 and the count of the phrase's first word.
Result<double> first_word_divisor(const Engine& engine, const Phrase& phrase) {
  auto count = word_count(engine, phrase.tokens.front());
  if (!count) return damaged(count.error());
  // The floor of 1 keeps a count of 0 from dividing by zero.
  return std::max(1.0, static_cast<double>(*count));
}

}  // namespace

Result<void> offer_phrase_rests(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores) {
  const Engine& engine = *view.engine;
  const KeyIdTable& starts = engine.core.extra_first_word;
  if (!view.options[kOptionPhraseAssociation] || starts.key_count() == 0) return {};
  const BlockTables& block = engine.assets.block;
  const TextSet& whitelist = engine.assets.whitelist_pair_keys;
  const std::string separator(1, kPairSeparator);
  int improvements = 0;
  // The two-word context goes first, and the improvement count runs on into the one-word round, so
  // matches on the longer context use up the limit first.
  for (const std::size_t n : {std::size_t{2}, std::size_t{1}}) {
    if (n > segments.size()) continue;
    const auto words = segments.last(n);
    // The sentence start token is no word of a phrase. With the start token and one word as
    // context, only the one-word round runs.
    if (std::ranges::any_of(words, [](const std::string& word) { return word == kSentenceStart; })) continue;
    const IndexRange ids = starts.find(words.front());
    if (ids.empty()) continue;
    auto phrases = phrases_after(engine, ids, words);
    if (!phrases) return std::unexpected(phrases.error());

    // Whitelisted phrases count only when the words are the entire context, so never with three or
    // more segments. This pass accepts a rest of a single word and leaves the improvement count
    // alone.
    if (n == segments.size() && !whitelist.empty()) {
      for (const Phrase& phrase : *phrases) {
        if (!whitelist.contains(joined(phrase.tokens, separator)) || has_blocked_pair(block, phrase.tokens)) continue;
        auto f = first_word_divisor(engine, phrase);
        if (!f) return std::unexpected(f.error());
        const std::string rest = joined(std::span(phrase.tokens).subspan(n), engine.word_joiner);
        offer_score(scores, rest, kPhraseWeight * (kWhitelistBonus + phrase.weight / *f));
      }
      if (improvements > kMaxImprovements) return {};
    }

    for (const Phrase& phrase : *phrases) {
      // The rest must have at least two words: after A, the phrase A B C offers B C, but A B
      // offers nothing here.
      if (phrase.tokens.size() < n + 2) continue;
      if (!block.blocked_association_pairs.empty() && has_blocked_pair(block, phrase.tokens)) continue;
      auto f = first_word_divisor(engine, phrase);
      if (!f) return std::unexpected(f.error());
      const double s = kPhraseWeight * phrase.weight / *f;
      std::string rest = joined(std::span(phrase.tokens).subspan(n), engine.word_joiner);
      const auto entry = scores.find(rest);
      // An absent rest counts as 0, so a phrase of weight 0 never enters the map, and an equal
      // score is no improvement.
      if (!(s > (entry == scores.end() ? 0.0 : entry->second))) continue;
      if (entry == scores.end()) {
        scores.emplace(std::move(rest), s);
      } else {
        entry->second = s;
      }
      // Counted after the score is written, so the sixth improvement still takes effect. Raising
      // the same rest twice counts twice.
      if (++improvements > kMaxImprovements) return {};
    }
  }
  return {};
}

}  // namespace tavn::map_enrichment
