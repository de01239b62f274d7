// SPDX-License-Identifier: Apache-2.0
#pragma once
// Completion through the transliteration key table, which lets a language be typed on a Latin
// keyboard: whole-key and key-prefix lookups, the Latin-key source with its promotions, and the
// typo-variant source, which rides on the key table when the query is Latin.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/completion_pool.h"

namespace tavn {

inline constexpr std::size_t kMaxTranslitPrefixIds = 400;

// The word ids of the entries whose key is exactly key, in table order, at most 400.
Result<std::vector<std::uint32_t>> exact_translit_ids(const Engine& engine, std::string_view key);

// The word ids of the entries whose key starts with key: a key of at most 4 characters from the
// prefix buckets, a longer one from the sorted key table, at most 400 in table order.
std::vector<std::uint32_t> translit_prefix_ids(const Engine& engine, std::string_view key);

// On an mvf engine a query of ASCII letters with a capital stays as typed only when it is a key,
// the start of a key or a phrase code; otherwise it is lowered. Other engines keep it.
Result<std::string> apply_capital_letter_rule(const Engine& engine, std::string query);

// Words by their Latin keys: exact keys (x4, preferred, pinned from count 1000), key prefixes
// (preferred from count 1000) and, for long queries with the option on, the transliterated
// stem-and-suffix forms.
Result<void> complete_latin_keys(const CompletionContext& q, CompletionPool& pool);

// Completions of the typo variants, weighted by their closeness; never promoted.
Result<void> complete_typo_variants(const CompletionContext& q, CompletionPool& pool);

}  // namespace tavn
