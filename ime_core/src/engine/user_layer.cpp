// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/user_layer.h"

#include <algorithm>
#include <compare>
#include <optional>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/learned_word.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {
namespace {

// Layers and models are only ever written by the model-writer thread while it holds the only
// reference, so no reader can observe the in-place change. Every layer and model is created as a
// non-const object (make_shared<T>), which is what makes the const_cast below well-defined.
template <class T>
T& make_mut(std::shared_ptr<const T>& shared) {
  if (!shared) shared = std::make_shared<T>();
  else if (shared.use_count() > 1) shared = std::make_shared<T>(*shared);
  return const_cast<T&>(*shared);
}

// Multiplies every weight and drops those that fall below the kept minimum.
void decay_and_prune(TextMap<double>& weights, double factor) {
  for (auto it = weights.begin(); it != weights.end();) {
    it->second *= factor;
    if (!(it->second >= kMinKeptWeight)) it = weights.erase(it);
    else ++it;
  }
}

// Decays the pair weights and their successor index together, dropping the pairs below the kept
// minimum when `prune` is set. The same product of the same weight lands in both, so the index
// stays what a rebuild would make, without rebuilding its maps on every decay.
void decay_pairs(PairTable& pairs, double factor, bool prune) {
  if (prune) decay_and_prune(pairs.counts, factor);
  else
    for (auto& [key, weight] : pairs.counts) weight *= factor;
  for (auto left = pairs.successors.begin(); left != pairs.successors.end();) {
    auto& rights = left->second;
    for (auto right = rights.begin(); right != rights.end();) {
      right->second *= factor;
      if (!(right->second > 0.0) || (prune && !(right->second >= kMinKeptWeight))) right = rights.erase(right);
      else ++right;
    }
    if (rights.empty()) left = pairs.successors.erase(left);
    else ++left;
  }
}

// Weight descending by the total order of doubles, then text ascending.
template <class Entry>
bool heavier_first(const Entry& a, const Entry& b) {
  const std::strong_ordering order = std::strong_order(b.second, a.second);
  if (order != 0) return order < 0;
  return a.first < b.first;
}

bool is_lexicon_word(const Engine& engine, std::string_view word) {
  const auto found = find_word_id(engine.lexicon, word);
  return found && found->found;
}

// Half a count for the lexicon stem of an unknown word that ends with a known suffix; only the
// first suffix that fits is tried.
void credit_stem(const Engine& engine, std::string_view word, UserLayer& layer) {
  const std::vector<std::string>& suffixes = engine.assets.suffix.matches;
  if (suffixes.empty() || is_lexicon_word(engine, word)) return;
  const std::size_t word_chars = count_char_starts(word);
  for (const std::string& suffix : suffixes) {
    if (count_char_starts(suffix) + 1 >= word_chars || suffix.size() > word.size() || !word.ends_with(suffix)) continue;
    const std::string_view stem = word.substr(0, word.size() - suffix.size());
    if (is_lexicon_word(engine, stem)) {
      auto [entry, inserted] = layer.cache_words.try_emplace(std::string(stem), 0.0);
      entry->second += 0.5;
    }
    return;
  }
}

// The last context word, unless the blocked words hold it.
std::optional<std::string> previous_word(const std::vector<std::string>& context, const TextSet& blocked_words) {
  if (context.empty() || blocked_words.contains(context.back())) return std::nullopt;
  return context.back();
}

void learn_into_cache(const Engine& engine, const std::vector<std::string>& words,
                      const std::optional<std::string>& context_prev, bool context_empty, UserLayer& layer) {
  const BlockTables& block = engine.assets.block;
  if (context_empty) {
    decay_and_prune(layer.cache_words, kCacheDecay);
    decay_and_prune(layer.cache_pairs, kCacheDecay);
    layer.cache_total *= kCacheDecay;
  }
  std::optional<std::string_view> prev = context_prev;
  for (const std::string& word : words) {
    if (block.blocked_words.contains(word)) {
      prev.reset();
      continue;
    }
    layer.cache_words.try_emplace(word, 0.0).first->second += 1.0;
    layer.cache_total += 1.0;
    if (prev && !is_blocked_pair(block, *prev, word))
      layer.cache_pairs.try_emplace(join_pair_key(*prev, word), 0.0).first->second += 1.0;
    credit_stem(engine, word, layer);
    prev = word;
  }
}

void learn_into_volatile(const Engine& engine, const std::vector<std::string>& words,
                         const std::optional<std::string>& context_prev, bool context_empty, double decay,
                         UserLayer& layer) {
  const BlockTables& block = engine.assets.block;
  if (context_empty && decay < 1.0) {
    for (auto& [word, weight] : layer.volatile_words) weight *= decay;
    decay_pairs(layer.volatile_pairs, decay, false);
    layer.volatile_total *= decay;
  }
  std::optional<std::string_view> prev = context_prev;
  for (const std::string& word : words) {
    if (block.blocked_words.contains(word)) {
      prev.reset();
      continue;
    }
    layer.volatile_words.try_emplace(word, 0.0).first->second += 1.0;
    layer.volatile_count += 1.0;
    layer.volatile_total += 1.0;
    if (prev && !is_blocked_pair(block, *prev, word))
      record_pair(layer.volatile_pairs, *prev, word, false);
    prev = word;
  }
}

TextSet protected_words(const ChoiceModel& choice) {
  TextSet words;
  for (const auto& [word, readings] : choice.registered_readings) words.insert(word);
  for (const auto& [name, actor] : choice.actors) {
    for (const auto& [feature, weight] : actor.features) {
      if (!feature.is_pair()) words.insert(feature.word);
    }
  }
  return words;
}

// Keeps the heaviest unprotected words when the model has grown past its limit; the removed
// words are added to `removed`.
void prune_model_words(UserModel& model, std::vector<std::string>& removed) {
  if (model.unigrams.size() <= kModelWordLimit) return;
  const TextSet protected_set = protected_words(model.choice);
  const std::size_t keep = std::max(
      kModelWordsKeptAtLeast, kModelWordsKept > protected_set.size() ? kModelWordsKept - protected_set.size() : 0);
  std::vector<std::pair<std::string_view, double>> candidates;
  candidates.reserve(model.unigrams.size());
  for (const auto& [word, weight] : model.unigrams) {
    if (!protected_set.contains(word)) candidates.emplace_back(word, weight);
  }
  if (candidates.size() <= keep) return;
  std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                   heavier_first<std::pair<std::string_view, double>>);
  std::vector<std::string> dropped;
  dropped.reserve(candidates.size() - keep);
  for (std::size_t i = keep; i < candidates.size(); ++i) dropped.emplace_back(candidates[i].first);
  for (std::string& word : dropped) {
    model.unigrams.erase(word);
    removed.push_back(std::move(word));
  }
}

void prune_model_pairs(PairTable& pairs) {
  if (pairs.counts.size() <= kModelPairLimit) return;
  std::vector<std::pair<std::string, double>> entries(pairs.counts.begin(), pairs.counts.end());
  std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kModelPairsKept), entries.end(),
                   heavier_first<std::pair<std::string, double>>);
  entries.resize(kModelPairsKept);
  PairTable kept;
  kept.counts.reserve(entries.size());
  for (auto& [key, weight] : entries) kept.counts.emplace(std::move(key), weight);
  rebuild_pair_successors(kept);
  pairs = std::move(kept);
}

void decay_model(UserModel& model, double decay) {
  std::vector<std::string> removed;
  for (auto it = model.unigrams.begin(); it != model.unigrams.end();) {
    it->second *= decay;
    if (!(it->second >= kMinKeptWeight)) {
      removed.push_back(it->first);
      it = model.unigrams.erase(it);
    } else {
      ++it;
    }
  }
  prune_model_words(model, removed);
  for (const std::string& word : removed) model.display.erase(word);

  decay_pairs(model.bigrams, decay, true);
  prune_model_pairs(model.bigrams);

  model.unigram_total = 0.0;
  for (const auto& [word, weight] : model.unigrams) model.unigram_total += weight;

  std::vector<UserWordRow>& rows = model.user_words.rows;
  const auto dropped = std::ranges::remove_if(rows, [&](const UserWordRow& row) { return !model.unigrams.contains(row.word); });
  if (!dropped.empty()) {
    rows.erase(dropped.begin(), dropped.end());
    rebuild_word_rows_indexes(model.user_words);
  }
}

}  // namespace

UserLayer& engine_layer_make_mut(std::shared_ptr<const UserLayer>& layer) { return make_mut(layer); }

UserModel& user_model_make_mut(std::shared_ptr<const UserModel>& model) { return make_mut(model); }

void record_pair(PairTable& pairs, std::string_view prev, std::string_view word, bool cap) {
  std::string key = join_pair_key(prev, word);
  const auto found = pairs.counts.find(key);
  double weight = found == pairs.counts.end() ? 1.0 : found->second + 1.0;
  if (cap && weight >= kMaxLearnedWeight) weight = kMaxLearnedWeight;
  add_word_count(pairs, key, weight);
}

void apply_words_to_user_layer(EngineHandle& handle, const std::vector<std::string>& words,
                               const std::vector<std::string>& context_words, double decay) {
  if (words.empty()) return;
  const Engine& engine = *handle.engine;
  std::vector<std::string> normal_words;
  normal_words.reserve(words.size());
  for (const std::string& word : words) normal_words.push_back(normalize_learned_word(engine, word));
  std::vector<std::string> normal_context;
  normal_context.reserve(context_words.size());
  for (const std::string& word : context_words) normal_context.push_back(normalize_learned_word(engine, word));

  const std::optional<std::string> prev = previous_word(normal_context, engine.assets.block.blocked_words);
  const bool context_empty = normal_context.empty();
  if (handle.cache_weight > 0.0)
    learn_into_cache(engine, normal_words, prev, context_empty, engine_layer_make_mut(handle.layer));
  if (handle.user_model) {
    learn_words_in_model(handle.user_model, normal_words, normal_context, decay);
  } else {
    learn_into_volatile(engine, normal_words, prev, context_empty, decay, engine_layer_make_mut(handle.layer));
  }
}

void learn_words_in_model(std::shared_ptr<const UserModel>& shared_model, const std::vector<std::string>& words,
                          const std::vector<std::string>& context_words, double decay) {
  if (!shared_model || shared_model->read_only) return;
  UserModel& model = user_model_make_mut(shared_model);
  if (context_words.empty() && decay < 1.0) decay_model(model, decay);

  auto key_of = [&](const std::string& word) { return model.case_fold ? lowercase_text(word) : word; };
  std::optional<std::string> prev;
  if (!context_words.empty()) {
    prev = key_of(context_words.back());
    if (model.blocked_words.contains(*prev)) prev.reset();
  }
  for (const std::string& word : words) {
    std::string key = key_of(word);
    if (model.blocked_words.contains(key)) {
      prev.reset();
      continue;
    }
    double& weight = model.unigrams.try_emplace(key, 0.0).first->second;
    const double increment = std::min(1.0, std::max(0.0, kMaxLearnedWeight - weight));
    weight += increment;
    model.unigram_total += increment;
    model.display.insert_or_assign(key, word);
    model.total += 1.0;
    if (prev && !lookup_user_word(model, *prev, key)) record_pair(model.bigrams, *prev, key, true);
    prev = std::move(key);
  }
}

std::uint32_t pack_engine_option_bits(const EngineHandle& handle) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kEngineOptionCount; ++i) {
    if (handle.options[i]) bits |= std::uint32_t{1} << i;
  }
  return bits;
}

}  // namespace tavn
