// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which vocabulary words the user may be typing: short keys are answered from the engine's
// precomputed prefix table, longer keys from the sorted vocabulary.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Keys of at most this many characters are looked up in the prefix table only.
inline constexpr std::size_t kShortPrefixChars = 4;
inline constexpr std::size_t kMaxPrefixWordIds = 400;

// Word ids for key: for a short key exactly the prefix table's list (nothing when the key has no
// entry there), else the first 400 ids of the vocabulary range that starts with the key. Fails
// with the lexicon's damage text when a read of a damaged lexicon falls outside it.
Result<std::vector<std::uint32_t>> prefix_word_ids(const Engine& engine, std::string_view key);

}  // namespace tavn
