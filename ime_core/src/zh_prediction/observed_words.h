// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading vocabulary words and prefix sums for the prefix ranges and row groups; a table that
// breaks the sorted-word contract gives a failure, never a wrong count.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/personal_pairs/personal_pairs.h"

#include "ime_core/zh_prediction/next_char_step.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/static_index.h"

namespace tavn::observed_words {

// fetch_word_text without a status: nothing when it would fail, so a search builds no status
// per probe. Callers that get nothing ask fetch_word_text for the failure.
std::optional<std::string_view> try_fetch_word_text(PredictionSource& source, std::uint32_t id);
// Why try_fetch_word_text gave nothing for the word.
std::unexpected<PredictionStatus> word_read_failure(const PredictionSource& source, std::uint32_t id);

PredictionResult<const StaticIndex*> require_static_index(const PredictionSource& source);

// Ids [lo, hi) that hold every word beginning with a prefix.
struct WordSpan {
  std::uint32_t lo;
  std::uint32_t hi;
};
// Where the words that begin with a prefix must lie, from what the source knows of the prefix
// without its last character: all of them extend that shorter prefix under the last character,
// so they lie in its group. Absent when no word can begin with the prefix; the whole table when
// nothing is known.
std::optional<WordSpan> word_search_span(const PredictionSource& source, std::string_view prefix);
// What the source knows of the words that strictly extend a prefix of whole characters.
KnownExtensions known_extensions(const PredictionSource& source, std::string_view prefix);
// word_search_span of the prefix that extends a shorter one under `last`, from what was known of
// the shorter prefix's extensions.
std::optional<WordSpan> span_after(const PredictionSource& source, const KnownExtensions& shorter, char32_t last);

// S[hi] - S[lo].
PredictionResult<std::uint64_t> count_between(const StaticIndex& index, std::uint32_t lo, std::uint32_t hi);

struct NextCharacter {
  char32_t code_point;
  std::size_t bytes;  // its UTF-8 length
};

// The character of the word that follows the prefix; the word must begin with the prefix and be
// longer than it.
PredictionResult<NextCharacter> next_character(std::string_view word, std::string_view prefix);

// The first entry of the row whose word id is not below the id.
std::uint64_t first_entry_from(const RowSlice& entries, std::uint32_t id);
// Whether the row has an entry with a word id in [lo, hi).
bool has_entry_in(const RowSlice& entries, std::uint32_t lo, std::uint32_t hi);
// The row's count for the word; 0 when the row has no entry for it.
std::uint32_t row_count_of(const RowSlice& entries, std::uint32_t id);

// Rows of the engine's own lexicon are the same for every request; a row made elsewhere is not.
bool lies_in_lexicon(const PredictionSource& source, const RowSlice& row);

// The groups the index keeps for a lexicon row after the empty prefix, when the row has them and
// they are the groups given; what the index keeps along with them is then the row's as well.
bool holds_root_groups(const PredictionSource& source, const StaticIndex& index, const RowSlice& row,
                       const CharCounts& groups);

// The first character of a vocabulary word, from the index.
PredictionResult<char32_t> first_character(const StaticIndex& index, std::uint32_t id);

// The character after the prefix in the word; the empty prefix reads the index and no text. A
// word equal to the prefix fails with the given text.
PredictionResult<char32_t> character_after(PredictionSource& source, const StaticIndex& index, std::string_view prefix,
                                           std::uint32_t id, std::string_view exact_word_failure);

// Whether the engine word layer or the user layer holds any context rule: without one, every
// context is free of them.
inline bool has_context_rules(const EngineView& view) {
  const BlockTables& block = view.engine->assets.block;
  return !block.blocked_word_pairs.empty() || !block.blocked_association_pairs.empty() ||
         (view.user_layer && !view.user_layer->blocked_association_pairs.empty());
}

// Calls visit(texts) with the text set of every context rule whose suffix ends the context: the
// engine word layer's two tables, then the user layer's. visit answers whether to go on.
template <class Visit>
PredictionResult<void> for_each_matching_rule(const EngineView& view, std::string_view context,
                                              const CancelFlag* cancel, Visit&& visit) {
  const BlockTables& block = view.engine->assets.block;
  const TextMap<TextSet>* tables[] = {&block.blocked_word_pairs, &block.blocked_association_pairs,
                                      view.user_layer ? &view.user_layer->blocked_association_pairs : nullptr};
  for (const TextMap<TextSet>* table : tables) {
    if (table == nullptr) continue;
    for (const auto& [suffix, texts] : *table) {
      const EndingMatch match = ends_with_at_char_boundary(context, suffix, cancel);
      if (match == EndingMatch::Cancelled) return prediction_fail("cancelled");
      if (match == EndingMatch::No) continue;
      PredictionResult<bool> go_on = visit(texts);
      if (!go_on) return std::unexpected(std::move(go_on.error()));
      if (!*go_on) return {};
    }
  }
  return {};
}

}  // namespace tavn::observed_words
