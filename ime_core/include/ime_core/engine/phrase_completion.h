// SPDX-License-Identifier: Apache-2.0
#pragma once
// Completion from the tables that map typed keys to texts: the lexicon's phrases that start with
// the query, phrase codes that expand an abbreviation, the first words of whitelisted phrases at a
// sentence start, and the core key table of words written with variation selectors.
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/completion_pool.h"

namespace tavn {

inline constexpr std::size_t kMaxCoreKeyIds = 400;

// Extra string id with its words joined by the language's word joiner instead of spaces.
Result<std::string> phrase_text(const Engine& engine, std::uint32_t id);

struct CoreKeyEntry {
  std::string_view key;  // in the engine's table
  std::uint32_t word_id = 0;
  friend bool operator==(const CoreKeyEntry&, const CoreKeyEntry&) = default;
};

// Entry i of the core key table; an index outside it is reported as damage.
Result<CoreKeyEntry> core_key_entry(const Engine& engine, std::size_t i);

// Phrases starting with the query, unless a blocked pair lies inside them.
Result<void> complete_phrases(const CompletionContext& q, CompletionPool& pool);
// Every expansion of the code equal to the query, preferred and pinned.
Result<void> complete_phrase_codes(const CompletionContext& q, CompletionPool& pool);
// The first words of whitelisted phrases, at a sentence start.
Result<void> complete_phrase_start_words(const CompletionContext& q, CompletionPool& pool);
// Words whose core key starts with the query.
Result<void> complete_core_keys(const CompletionContext& q, CompletionPool& pool);

}  // namespace tavn
