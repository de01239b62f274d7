// SPDX-License-Identifier: Apache-2.0
#include "request_vocabulary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/f64_order.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/host_text.h"

namespace tavn {
namespace {

// Sorts the user's words against the stored vocabulary: blocked words become stored ids, and
// Chinese words the lexicon lacks are gathered into one ordered set. The helpers add to a set
// owned by their caller, which drops it when one of them fails. fill_external_vocabulary then
// numbers the set in its own order, so the same words get the same ids in whatever order the maps
// gave them. Lookups and filling test the cancel flag before each entry.
std::unexpected<PredictionStatus> cancelled() { return prediction_fail("cancelled"); }
std::unexpected<PredictionStatus> invalid_target() { return prediction_fail("invalid_evidence_target"); }

// The finiteness test turns away infinity, which the comparison alone would let through.
bool is_positive_weight(double w) { return std::isfinite(w) && w > 0.0; }
bool holds_separator(std::string_view text) { return text.find(kPairSeparator) != std::string_view::npos; }

// An unknown word is a success without an id, while a damaged lexicon is an error. Callers test
// the outer result first and the optional inside it second.
PredictionResult<std::optional<std::uint32_t>> static_word_id(const LexiconFile& lexicon, std::string_view text) {
  const auto found = find_word_id(lexicon, text);
  if (!found) return prediction_fail(describe_lexicon_damage(found.error()));
  if (!found->found) return std::nullopt;
  return found->id;
}

// A Chinese word the stored vocabulary lacks; the caller has checked that the text is not empty.
PredictionResult<bool> is_new_chinese_word(const LexiconFile& lexicon, std::string_view text) {
  // Comes before the lookup, so text with other characters costs no search of the lexicon.
  if (has_non_han_character(text)) return false;
  const auto id = static_word_id(lexicon, text);
  if (!id) return std::unexpected(id.error());
  // The arrow reaches through the result to the optional, so this asks whether the word has an id,
  // not whether the lookup succeeded.
  return !id->has_value();
}

PredictionResult<void> add_blocked_ids(const LexiconFile& lexicon, const TextSet& texts,
                                       std::set<std::uint32_t>& ids, const CancelFlag* cancel) {
  for (const std::string& text : texts) {
    if (is_cancelled(cancel)) return cancelled();
    const auto id = static_word_id(lexicon, text);
    if (!id) return std::unexpected(id.error());
    // The first star opens the result and the second the optional. A word named by several sets is
    // kept once.
    if (*id) ids.insert(**id);
  }
  return {};
}

// The second word of each pair key "a U+001F b". Keys without a first word say nothing about
// what follows, so they are passed over; a missing or split second word is a broken key.
PredictionResult<void> add_pair_targets(const LexiconFile& lexicon, const TextMap<double>& pairs,
                                        ExternalWordSet& words, const CancelFlag* cancel) {
  for (const auto& [key, weight] : pairs) {
    if (is_cancelled(cancel)) return cancelled();
    // Tested before the key, so an entry without a usable weight is passed over even if its key is
    // broken.
    if (!is_positive_weight(weight)) continue;
    const std::size_t split = key.find(kPairSeparator);
    if (split == std::string::npos || split == 0) continue;
    // For "ab" U+001F "cd" the split is 2 and the target "cd". "ab" U+001F leaves an empty target,
    // and "ab" U+001F "c" U+001F "d" leaves one that still holds a separator; both fail the whole
    // collection.
    const std::string_view target = std::string_view(key).substr(split + 1);
    if (target.empty() || holds_separator(target)) return invalid_target();
    const auto fresh = is_new_chinese_word(lexicon, target);
    if (!fresh) return std::unexpected(fresh.error());
    if (*fresh) words.emplace(target);
  }
  return {};
}

// Borrows its text from a key of the weights map, so sorting moves no strings, but the map must
// stay unchanged while these are in use.
struct WeightedText {
  std::string_view text;
  double weight;
};

PredictionResult<void> add_heaviest_words(const LexiconFile& lexicon, const TextMap<double>& weights,
                                          ExternalWordSet& words, const CancelFlag* cancel) {
  std::vector<WeightedText> fresh_words;
  for (const auto& [text, weight] : weights) {
    if (is_cancelled(cancel)) return cancelled();
    // An empty or split text is passed over here, whereas add_recent_words fails on it.
    if (!is_positive_weight(weight) || text.empty() || holds_separator(text)) continue;
    const auto fresh = is_new_chinese_word(lexicon, text);
    if (!fresh) return std::unexpected(fresh.error());
    if (*fresh) fresh_words.push_back({text, weight});
  }
  // The texts are distinct, so the order is total and the words kept do not depend on the sort.
  const auto heavier = [](const WeightedText& a, const WeightedText& b) {
    // Equal weights fall through to the text. The weights were checked to be finite, so no NaN can
    // upset the order.
    if (a.weight != b.weight) return f64_descending_before(a.weight, b.weight);
    return a.text < b.text;
  };
  // Never more than there are, or the middle iterator would pass the end: 300 new words keep 256,
  // and 10 keep all 10. Stored words were filtered out before, so they use up none of the places.
  const std::size_t kept = std::min(fresh_words.size(), kExternalWordsFromWeights);
  std::partial_sort(fresh_words.begin(), fresh_words.begin() + static_cast<std::ptrdiff_t>(kept), fresh_words.end(),
                    heavier);
  for (std::size_t i = 0; i < kept; ++i) words.emplace(fresh_words[i].text);
  return {};
}

PredictionResult<void> add_recent_words(const LexiconFile& lexicon, const TextMap<double>& weights,
                                        ExternalWordSet& words, const CancelFlag* cancel) {
  for (const auto& [text, weight] : weights) {
    if (is_cancelled(cancel)) return cancelled();
    if (!is_positive_weight(weight)) continue;
    // The weight is tested first, so a broken text fails the request only when its weight counts.
    if (text.empty() || holds_separator(text)) return invalid_target();
    const auto fresh = is_new_chinese_word(lexicon, text);
    if (!fresh) return std::unexpected(fresh.error());
    if (*fresh) words.emplace(text);
  }
  return {};
}

}  // namespace

PredictionResult<std::set<std::uint32_t>> blocked_static_word_ids(const EngineView& view,
                                                                  const CancelFlag* cancel) try {
  const LexiconFile& lexicon = view.engine->lexicon;
  const BlockTables& engine_block = view.engine->assets.block;
  std::set<std::uint32_t> ids;
  for (const TextSet* texts : {&engine_block.blocked_words, &engine_block.blocked_associations}) {
    if (auto added = add_blocked_ids(lexicon, *texts, ids, cancel); !added) return std::unexpected(added.error());
  }
  // Without a user model only the engine's own sets block words.
  if (const UserModel* model = view.user_layer.get()) {
    for (const TextSet* texts : {&model->blocked_words, &model->blocked_associations}) {
      if (auto added = add_blocked_ids(lexicon, *texts, ids, cancel); !added) return std::unexpected(added.error());
    }
  }
  return ids;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

bool recent_cache_takes_part(const EngineView& view) {
  // Both comparisons are false for a NaN, which therefore leaves the cache out.
  return view.recent_gamma > 0.0 && view.personal_evidence->cache_total > 0.0;
}

PredictionResult<ExternalWordSet> collect_external_words(const EngineView& view, const CancelFlag* cancel) try {
  const LexiconFile& lexicon = view.engine->lexicon;
  const UserLayer& layer = *view.personal_evidence;
  // Decided once, so that the cache's pairs and its words are either both read or both left out.
  const bool recent = recent_cache_takes_part(view);
  ExternalWordSet words;
  if (auto added = add_pair_targets(lexicon, view_pairs(view).counts, words, cancel); !added) {
    return std::unexpected(added.error());
  }
  if (recent) {
    if (auto added = add_pair_targets(lexicon, layer.cache_pairs, words, cancel); !added) {
      return std::unexpected(added.error());
    }
  }
  // The limit holds for this source alone, so the set can grow past it. A heavy word already added
  // from a pair still takes one of the places.
  if (auto added = add_heaviest_words(lexicon, view_word_weights(view), words, cancel); !added) {
    return std::unexpected(added.error());
  }
  if (recent) {
    if (auto added = add_recent_words(lexicon, layer.cache_words, words, cancel); !added) {
      return std::unexpected(added.error());
    }
  }
  return words;
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

PredictionResult<std::uint32_t> external_word_id(std::uint64_t position) {
  // The largest 32-bit value is itself still a valid id; only positions above it fail.
  if (position > std::numeric_limits<std::uint32_t>::max()) return prediction_fail("external_vocabulary_size_overflow");
  return static_cast<std::uint32_t>(position);
}

PredictionResult<void> fill_external_vocabulary(PredictionSource& source, const ExternalWordSet& words,
                                                const CancelFlag* cancel) try {
  source.external_words.reserve(source.external_words.size() + words.size());
  source.external_word_index.reserve(source.external_word_index.size() + words.size());
  for (const std::string& word : words) {
    if (is_cancelled(cancel)) return cancelled();
    // Taken before the push, so the id is the index the word gets in external_words. Words already
    // in the source keep their ids and the new ones follow on: with 3 present, the next is 3.
    const auto id = external_word_id(source.external_words.size());
    if (!id) return std::unexpected(id.error());
    source.external_words.push_back(word);
    source.external_word_index.emplace(word, *id);
  }
  return {};
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
