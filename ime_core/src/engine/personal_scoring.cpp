// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/personal_scoring.h"

#include <algorithm>
#include <optional>

#include "ime_core/user_model/user_model.h"

namespace tavn {
namespace {

// The cache and the user tables are small next to these, so a word seen once stays well below 1.
constexpr double kCacheSmoothing = 5.0;
// Added to the user's unigram total in the divisor: with a total of 10, a word counted once scores
// 1 / (10 + 10) = 0.05.
constexpr double kUserSmoothing = 10.0;
// Doubles a pair count before it is compared with the word's own count over the same divisor, so
// the pair decides the score once it exceeds half the word count.
constexpr double kPairFactor = 2.0;
constexpr double kUserWeight = 0.3;
// The unigram total at which a Chinese engine gives the user's words half of kUserWeight: 0.3 * 20
// / (20 + 20) = 0.15.
constexpr double kChineseUserHalfTotal = 20.0;

// A key that is absent counts as zero mass; the lookup adds nothing to the map.
double mass_of(const TextMap<double>& masses, std::string_view key) {
  const auto found = masses.find(key);
  return found == masses.end() ? 0.0 : found->second;
}

// The result views the last string of the context, so it must not outlive that storage. An empty
// context gives no previous word.
std::optional<std::string_view> last_of(std::span<const std::string> context) {
  if (context.empty()) return std::nullopt;
  return context.back();
}

// Takes the larger of the word's own share and its doubled share after the previous word. With a
// cache total of 15, a word mass of 2 and a pair mass of 2, p1 is 2 / 20 = 0.1 and p2 is 0.2, so
// the result is 0.2.
double cache_probability_after(const Engine& engine, const UserLayer& layer, std::string_view word,
                               std::optional<std::string_view> previous) {
  const double total = layer.cache_total;
  if (total == 0.0) return 0.0;
  const BlockTables& block = engine.assets.block;
  if (block.blocked_associations.contains(word)) return 0.0;
  const double p1 = mass_of(layer.cache_words, word) / (total + kCacheSmoothing);
  // A blocked pair loses only its pair evidence; the word keeps the score it earns alone. A
  // blocked word was already turned away above with 0.
  if (!previous || is_blocked_pair(block, *previous, word)) return p1;
  const double p2 = kPairFactor * mass_of(layer.cache_pairs, join_pair_key(*previous, word)) / (total + kCacheSmoothing);
  return std::max(p2, p1);
}

// Scores against the user model with the same pair-or-word maximum as the cache. A model with
// case_fold set is looked up by lowercased keys, for the block list as well as for the counts.
double model_probability(const UserModel& model, std::string_view word, std::optional<std::string_view> previous) {
  const std::string key = model.case_fold ? lowercase_text(word) : std::string(word);
  if (model.blocked_associations.contains(key)) return 0.0;
  const double denominator = model.unigram_total + kUserSmoothing;
  double p = mass_of(model.unigrams, key) / denominator;
  if (previous) {
    const std::string pk = model.case_fold ? lowercase_text(*previous) : std::string(*previous);
    // When lookup_user_word finds something for these two keys, the pair count is left out and the
    // unigram share stands.
    if (!lookup_user_word(model, pk, key)) {
      p = std::max(kPairFactor * mass_of(model.bigrams.counts, join_pair_key(pk, key)) / denominator, p);
    }
  }
  return p;
}

double layer_probability(const Engine& engine, const UserLayer& layer, std::string_view word,
                         std::optional<std::string_view> previous) {
  // The count decides whether the layer has anything to say, while the divisor below is built from
  // volatile_total.
  if (layer.volatile_count == 0.0) return 0.0;
  const BlockTables& block = engine.assets.block;
  if (block.blocked_associations.contains(word)) return 0.0;
  const double denominator = layer.volatile_total + kUserSmoothing;
  const double p1 = mass_of(layer.volatile_words, word) / denominator;
  if (!previous || is_blocked_pair(block, *previous, word)) return p1;
  return std::max(kPairFactor * mass_of(layer.volatile_pairs.counts, join_pair_key(*previous, word)) / denominator, p1);
}

// A user model takes precedence over the layer: when one is present the layer's volatile words are
// not consulted, and with neither the probability is 0.
double user_probability_after(const EngineHandle& view, std::string_view word,
                              std::optional<std::string_view> previous) {
  if (view.user_model) return model_probability(*view.user_model, word, previous);
  if (!view.layer) return 0.0;
  return layer_probability(*view.engine, *view.layer, word, previous);
}

}  // namespace

double cache_probability(const Engine& engine, const UserLayer& layer, std::string_view word,
                         std::span<const std::string> context) {
  return cache_probability_after(engine, layer, word, last_of(context));
}

// The two block sets act differently. A blocked phrase scores 0, while a blocked continuation only
// loses the previous word and is scored as if it had no context.
double cache_probability_in_context(const Engine& engine, const UserLayer& layer, std::string_view word,
                                    const ContextEvidence& evidence) {
  if (evidence.blocked_phrases.contains(word)) return 0.0;
  if (!evidence.cache_context_word || evidence.blocked_continuations.contains(word)) {
    return cache_probability_after(engine, layer, word, std::nullopt);
  }
  return cache_probability_after(engine, layer, word, *evidence.cache_context_word);
}

double user_probability(const EngineHandle& view, std::string_view word, std::span<const std::string> context) {
  return user_probability_after(view, word, last_of(context));
}

// Blends the base score with the user and cache probabilities by weights that sum to 1. For a
// non-Chinese engine with a cache weight of 0.2, a base of 0.1, a user probability of 0.2 and a
// cache probability of 0.05, the result is 0.1 * 0.5 + 0.3 * 0.2 + 0.2 * 0.05 = 0.12.
double mix_user_and_cache(const EngineHandle& view, std::string_view word, double base,
                          std::span<const std::string> segments, const ContextEvidence* evidence) {
  const Engine& engine = *view.engine;
  double commits = 0.0, unigram_total = 0.0;
  if (view.user_model) {
    commits = view.user_model->total;
    unigram_total = view.user_model->unigram_total;
  } else if (view.layer) {
    commits = view.layer->volatile_count;
    unigram_total = view.layer->volatile_total;
  }
  double user_weight = 0.0;
  if (commits > 0.0) {
    // For Chinese the weight grows with the user's data and approaches 0.3 without reaching it; a
    // unigram total of 60 gives 0.3 * 60 / 80 = 0.225.
    user_weight = engine.chinese ? kUserWeight * unigram_total / (unigram_total + kChineseUserHalfTotal) : kUserWeight;
  }
  const double gamma = view.cache_weight;
  // This condition also guarantees that the layer exists wherever cache_weight is positive, which
  // the dereference in the cache term relies on.
  const bool cache_on = gamma > 0.0 && view.layer && view.layer->cache_total > 0.0;
  const double cache_weight = cache_on ? gamma : 0.0;
  if (user_weight == 0.0 && cache_weight == 0.0) return base;

  // The base is scaled down before any personal share is added, so a blocked phrase gets no user
  // share but still has its base reduced.
  double y = base * (1.0 - user_weight - cache_weight);
  if (user_weight > 0.0) {
    // Without evidence the last segment serves as the previous word. With evidence the previous
    // word comes from personal_context_word, which is separate from the one the cache uses.
    if (evidence == nullptr) {
      y += user_weight * user_probability_after(view, word, last_of(segments));
    } else if (!evidence->blocked_phrases.contains(word)) {
      std::optional<std::string_view> previous;
      if (evidence->personal_context_word && !evidence->blocked_continuations.contains(word)) {
        previous = *evidence->personal_context_word;
      }
      y += user_weight * user_probability_after(view, word, previous);
    }
  }
  if (cache_weight > 0.0) {
    y += cache_weight * (evidence == nullptr ? cache_probability(engine, *view.layer, word, segments)
                                             : cache_probability_in_context(engine, *view.layer, word, *evidence));
  }
  return y;
}

// Splits at each single space, so two spaces in a row yield an empty token and an empty text
// yields one empty token. A failed text read is passed on as the error.
LexiconRead<std::vector<std::string>> phrase_tokens(const Engine& engine, std::uint32_t id) {
  const auto text = extra_string_text(engine.lexicon, id);
  if (!text) return std::unexpected(text.error());
  std::vector<std::string> tokens;
  std::string_view rest = *text;
  for (;;) {
    const std::size_t space = rest.find(' ');
    tokens.emplace_back(rest.substr(0, space));
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return tokens;
}

}  // namespace tavn
