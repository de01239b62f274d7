// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/map_prediction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ime_core/engine/continuation_sources.h"
#include "ime_core/engine/next_word_map.h"
#include "ime_core/engine/personal_scoring.h"
#include "ime_core/user_model/user_model.h"
#include "map_enrichment.h"
#include "query_support.h"

namespace tavn {
namespace {

using query_support::damaged;

// How much the engine's map counts against the learned pairs after the last word.
constexpr double kPersonalSmoothing = 7.0 / 3.0;

// Guards the paths that divide row values by count totals; a version 5 lexicon makes them fail
// with an error instead of giving scores.
Result<void> require_count_rows(const LexiconFile& lexicon) {
  if (lexicon.version == 5) return fail(std::string(kProbabilityRowsAreNotCounts));
  return {};
}

void remove_blocked_words(const Engine& engine, ScoreMap& scores) {
  const TextSet& blocked = engine.assets.block.blocked_associations;
  std::erase_if(scores, [&](const auto& entry) { return blocked.contains(entry.first); });
}

// A word's count against the counts of its successor row: the share of its occurrences that the
// row's successors account for.
LexiconRead<double> observed_successor_share(const LexiconFile& lexicon, std::uint32_t id) {
  auto row = bigram_successors(lexicon, id);
  if (!row) return std::unexpected(row.error());
  std::uint64_t sum = 0;
  // A word without a row keeps the sum at 0 and so gets a share of 0.
  if (*row) {
    for (std::uint64_t i = 0; i < (*row)->count; ++i) sum += (*row)->entry(i).value;
  }
  auto count = word_value_at(lexicon, id);
  if (!count) return std::unexpected(count.error());
  // Taking the larger value keeps the share at 1 or below: a count of 100 with a row sum of 80
  // gives 0.8, a count of 50 with the same sum gives 1. If both are 0 the divisor becomes 1 and
  // the share 0.
  const std::uint64_t d = std::max<std::uint64_t>(*count, sum);
  return static_cast<double>(sum) / static_cast<double>(d == 0 ? 1 : d);
}

// A Chinese engine after at least one word: the next-word map scaled by the last word's observed
// share, with the continuations of the trailing text.
Result<ScoreMap> chinese_context_map(const EngineHandle& view, std::span<const std::string> segments) {
  const Engine& engine = *view.engine;
  const LexiconFile& lexicon = engine.lexicon;
  if (auto counts = require_count_rows(lexicon); !counts) return std::unexpected(counts.error());
  auto scores = next_word_map(view, segments);
  if (!scores) return scores;
  const auto last = find_word_id(lexicon, segments.back());
  if (!last) return damaged(last.error());
  // When the lexicon does not know the last word there is no share to apply, and the scores stay
  // unscaled.
  if (last->found) {
    const auto share = observed_successor_share(lexicon, last->id);
    if (!share) return damaged(share.error());
    for (auto& [text, score] : *scores) score *= *share;
  }
  const auto continuations = suffix_continuations(engine, segments);
  if (!continuations) return damaged(continuations.error());
  // Offered after the scaling, so the share does not reduce the continuations, but before the
  // blocked words are removed, so blocking covers them too.
  for (const auto& [text, p] : *continuations) offer_score(*scores, text, p);
  remove_blocked_words(engine, *scores);
  return scores;
}

// No context on an older lexicon: the successors of the sentence start.
Result<ScoreMap> sentence_start_row(const Engine& engine) {
  const LexiconFile& lexicon = engine.lexicon;
  if (auto counts = require_count_rows(lexicon); !counts) return std::unexpected(counts.error());
  ScoreMap scores;
  const RowLookup row = bigram_context_row(lexicon, kSentenceStartWordId);
  // A lexicon without a row for the sentence start gives an empty map, not an error.
  if (!row.found) return scores;
  const auto entries = bigram_row(lexicon, row.row);
  if (!entries) return damaged(entries.error());
  const auto& totals = engine.core.ngram_sums.bigram;
  // The totals are a separate array indexed by row number, so a row beyond its end is reported as
  // damage before it is read.
  if (row.row >= totals.size()) return damaged(LexiconDamage{"bigram row totals", row.row});
  const double total = static_cast<double>(std::max<std::uint64_t>(totals[row.row], 1));
  for (std::uint64_t i = 0; i < entries->count; ++i) {
    const RowEntry entry = entries->entry(i);
    // The plain share of the row total. It stands unless the lexicon has Kneser-Ney data and an
    // estimate exists for this word.
    double p = entry.value / total;
    if (lexicon.has_kneser_ney) {
      const auto estimate = discounted_successor_estimate(lexicon, kSentenceStartWordId, entry.word, true, entry.value);
      if (!estimate) return damaged(estimate.error());
      if (*estimate) p = **estimate;
    }
    const auto text = word_text(lexicon, entry.word);
    if (!text) return damaged(text.error());
    scores.insert_or_assign(std::string(*text), p);
  }
  return scores;
}

// With context, a Chinese engine uses the scaled map and others the plain next-word map. Without
// context, only a non-Chinese engine on a version 5 lexicon takes `base_next_word_map`; a Chinese
// one on version 5 reaches `sentence_start_row` and gets its error.
Result<ScoreMap> base_map(const EngineHandle& view, std::span<const std::string> segments) {
  const Engine& engine = *view.engine;
  if (!segments.empty()) return engine.chinese ? chinese_context_map(view, segments) : next_word_map(view, segments);
  if (!engine.chinese && engine.lexicon.version == 5) return base_next_word_map(view, segments);
  return sentence_start_row(engine);
}

// The learned pairs after the last word (the attached model's, else the unattached layer's)
// smoothed into the map.
void smooth_with_learned_pairs(const EngineHandle& view, const std::string& last, ScoreMap& scores) {
  const TextMap<double>* masses = nullptr;
  std::string prefix_key;
  if (const UserModel* model = view.user_model.get()) {
    // An attached model that has learned nothing ends the smoothing here; the layer's pairs are
    // used only when no model is attached.
    if (!(model->total > 0.0)) return;
    masses = &model->bigrams.counts;
    prefix_key = model->case_fold ? lowercase_text(last) : last;
  } else if (view.layer) {
    masses = &view.layer->volatile_pairs.counts;
    prefix_key = last;
  } else {
    return;
  }
  // The separator closes the last word, so keys of a longer word that merely begins with it do not
  // share the prefix.
  prefix_key.push_back(kPairSeparator);
  const std::vector<UserContinuation> pairs = user_continuations(view, *masses, prefix_key, last, scores);
  std::vector<double> pair_masses;
  pair_masses.reserve(pairs.size());
  for (const UserContinuation& pair : pairs) pair_masses.push_back(pair.mass);
  const double sum = ascending_sum(std::move(pair_masses));
  if (!(sum > 0.0)) return;
  // With a pair mass sum of 7 the denominator is 28/3, so the map keeps a quarter of its weight. A
  // score of 0.4 falls to 0.1, and a word holding all the mass gains 0.75, ending at 0.85.
  const double denominator = sum + kPersonalSmoothing;
  // Every score shrinks, also those of words without a learned pair, and this must happen before
  // the pair masses are added.
  for (auto& [text, score] : scores) score = kPersonalSmoothing * score / denominator;
  // user_continuations yields candidates only, so every word is in the map.
  for (const UserContinuation& pair : pairs) scores.find(pair.word)->second += pair.mass / denominator;
}

// The map's distribution blended with the recency cache's over the same words.
void blend_with_cache(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores) {
  const UserLayer* layer = view.layer.get();
  const double gamma = view.cache_weight;
  if (!(gamma > 0.0) || !layer || !(layer->cache_total > 0.0)) return;
  std::vector<double> cache_shares;
  std::vector<double> map_scores;
  cache_shares.reserve(scores.size());
  map_scores.reserve(scores.size());
  for (const auto& [text, score] : scores) {
    // Shares are stored in the map's iteration order. The last loop pairs them by position, so no
    // entry may be added or removed in between.
    cache_shares.push_back(cache_probability(*view.engine, *layer, text, segments));
    map_scores.push_back(score);
  }
  const double cache_total = ascending_sum(cache_shares);
  // If the cache knows none of the words, the scores stay as they are and are not normalized
  // either.
  if (!(cache_total > 0.0)) return;
  const double map_total = ascending_sum(std::move(map_scores));
  std::size_t i = 0;
  for (auto& [text, score] : scores) {
    const double base = map_total > 0.0 ? score / map_total : 0.0;
    // Both parts are normalized first. With gamma 0.2, a base of 0.5 and a cache share of 0.1 out
    // of 0.4, the score is 0.8 * 0.5 + 0.2 * 0.25 = 0.45.
    score = (1.0 - gamma) * base + gamma * cache_shares[i++] / cache_total;
  }
}

// Blocked words are removed again because the enrichment can add some after the base map was
// filtered. This precedes the smoothing and blending so that they take no part in the sums.
void finish_chinese(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores) {
  remove_blocked_words(*view.engine, scores);
  if (!segments.empty()) smooth_with_learned_pairs(view, segments.back(), scores);
  blend_with_cache(view, segments, scores);
}

// Rescores each word on its own from its present score, without normalizing over the map; no word
// is added or removed.
void finish_other(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores) {
  for (auto& [text, score] : scores) score = mix_user_and_cache(view, text, score, segments, nullptr);
}

}  // namespace

// Builds the base map, enriches it and then mixes in user and cache evidence. The order matters:
// the last step only rescores words already in the map, so enrichment must add its words first.
Result<ScoreMap> predict_from_maps(const EngineHandle& view, std::span<const std::string> segments) {
  auto scores = base_map(view, segments);
  if (!scores) return scores;
  // `enrich` reads the last segment, so it must not run on an empty context.
  if (!segments.empty()) {
    if (auto done = map_enrichment::enrich(view, segments, *scores); !done) return std::unexpected(done.error());
  }
  if (view.engine->chinese) {
    finish_chinese(view, segments, *scores);
  } else {
    finish_other(view, segments, *scores);
  }
  return scores;
}

}  // namespace tavn
