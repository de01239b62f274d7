// SPDX-License-Identifier: Apache-2.0
#include "map_enrichment.h"

#include "ime_core/engine/word_probability.h"
#include "ime_core/user_model/user_model.h"
#include "query_support.h"

namespace tavn::map_enrichment {
namespace {

using query_support::damaged;

// Far below every word the maps offered: the fallback words only fill an empty map.
constexpr double kFallbackScale = 1e-9;

// A word enters at score 0 when absent; a present score stays.
void add_word(ScoreMap& scores, std::string_view word) {
  if (!scores.contains(word)) scores.emplace(std::string(word), 0.0);
}

// After a number or a Latin word: every word of the numeric context counts.
Result<void> offer_numeric_words(const Engine& engine, std::span<const std::string> segments, ScoreMap& scores) {
  if (!numeric_context(engine, segments)) return {};
  const double total = static_cast<double>(engine.lexicon.total_count);
  for (const auto& [id, count] : engine.assets.suffix_raw_values) {
    const auto text = word_text(engine.lexicon, id);
    if (!text) return damaged(text.error());
    offer_score(scores, *text, count / total);
  }
  return {};
}

// The words that followed `last` in the recency cache.
void add_cache_next_words(const EngineHandle& view, std::string_view last, ScoreMap& scores) {
  const UserLayer* layer = view.layer.get();
  if (!(view.cache_weight > 0.0) || !layer || !(layer->cache_total > 0.0)) return;
  const TextSet& blocked = view.engine->assets.block.blocked_associations;
  for (const auto& [key, mass] : layer->cache_pairs) {
    if (key.size() <= last.size() || key[last.size()] != kPairSeparator || !key.starts_with(last)) continue;
    const std::string_view next = std::string_view(key).substr(last.size() + 1);
    // A key without its second word names no word to offer.
    if (!next.empty() && !blocked.contains(next)) add_word(scores, next);
  }
}

void add_successors(const PairTable& pairs, std::string_view previous, const TextSet& blocked, ScoreMap& scores) {
  const auto row = pairs.successors.find(previous);
  if (row == pairs.successors.end()) return;
  for (const auto& [next, mass] : row->second) {
    if (!blocked.contains(next)) add_word(scores, next);
  }
}

// The words learned after `last`: the attached model's when it has learned anything, else the
// unattached layer's (on a Chinese engine only when no model is attached).
void add_user_next_words(const EngineHandle& view, const std::string& last, ScoreMap& scores) {
  const UserModel* model = view.user_model.get();
  if (model && model->total > 0.0) {
    add_successors(model->bigrams, model->case_fold ? lowercase_text(last) : last, model->blocked_associations,
                   scores);
    return;
  }
  const UserLayer* layer = view.layer.get();
  if (layer && layer->volatile_count > 0.0 && (!model || !view.engine->chinese)) {
    add_successors(layer->volatile_pairs, last, view.engine->assets.block.blocked_associations, scores);
  }
}

Result<void> add_fallback_words(const Engine& engine, std::string_view last, ScoreMap& scores) {
  const TextSet& blocked = engine.assets.block.blocked_associations;
  const double total = static_cast<double>(engine.lexicon.total_count);
  for (const WordCount entry : engine.core.predict_fb) {
    const auto text = word_text(engine.lexicon, entry.first);
    if (!text) return damaged(text.error());
    if (*text == last || blocked.contains(*text)) continue;
    scores.insert_or_assign(std::string(*text), entry.second * kFallbackScale / total);
  }
  return {};
}

void remove_blocked_successors(const Engine& engine, const std::string& last, ScoreMap& scores) {
  const auto& pairs = engine.assets.block.blocked_association_pairs;
  if (const auto row = pairs.find(last); row != pairs.end()) {
    for (const std::string& next : row->second) scores.erase(next);
  }
  // A suffix never follows itself.
  if (is_suffix(last)) scores.erase(last);
}

}  // namespace

Result<void> enrich(const EngineHandle& view, std::span<const std::string> segments, ScoreMap& scores) {
  const Engine& engine = *view.engine;
  const std::string& last = segments.back();
  if (auto done = offer_numeric_words(engine, segments, scores); !done) return done;
  offer_mongolian_suffixes(engine, segments, scores);
  if (auto done = offer_phrase_rests(view, segments, scores); !done) return done;
  add_cache_next_words(view, last, scores);
  add_user_next_words(view, last, scores);
  if (scores.empty()) {
    if (auto done = add_fallback_words(engine, last, scores); !done) return done;
  }
  remove_blocked_successors(engine, last, scores);
  return {};
}

}  // namespace tavn::map_enrichment
