// SPDX-License-Identifier: Apache-2.0
#pragma once
// Inflected words typed as Latin keys: the key table lists stems, mostly not their inflected
// forms. A typed key is split into a stem key the table knows and a remainder that is the code of
// a suffix (or of a suffix and a chained second suffix); the stem word joined with the suffix
// forms is offered when the harmony agrees and the join is not already a word.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {

inline constexpr std::size_t kTranslitLookupResults = 8;

// At most 8 joined forms, best score first, equal scores by text. Fails with the lexicon's damage
// text when a read of a damaged lexicon falls outside it.
Result<std::vector<ScoredText>> transliteration_lookup(const EngineHandle& view, std::string_view typed,
                                                       bool numeric);

// The suffix forms whose code starts with code, from the first 64 such code entries, sorted
// bytewise without duplicates. The views point into the engine's tables.
std::vector<std::string_view> suffix_forms_for_code(const Engine& engine, std::string_view code);

struct StemWord {
  std::uint32_t id = 0;
  std::string_view text;  // in the lexicon's map
  friend bool operator==(const StemWord&, const StemWord&) = default;
};

// The words of ids, in order, whose lexicon count is at least 20.
Result<std::vector<StemWord>> stem_words_from_ids(const Engine& engine, std::span<const std::uint32_t> ids);

}  // namespace tavn
