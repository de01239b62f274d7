// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keys most likely to come next in a composition, for the work done between keys: on the
// letter layout the letters the syllable inventory lets follow the keys, ordered by how often the
// pack's words are typed on with each after the same two letters; on the digit layout all eight keys.
// A guess only: whatever it names is computed as any key is.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

// How often each letter follows two letters in the readings, spellings joined without their
// apostrophes as they are typed, each spelling weighted by its word's count and its share of the
// word; index 26 stands for "no letter" before the composition's start. A composition's first
// letter goes by how often the pack's sentences begin with a word spelt from it, where the pack
// counts what follows the sentence start.
struct NextLetterTable {
  static constexpr std::size_t kStart = 26;
  std::array<std::array<std::array<double, 26>, 27>, 27> counts{};
};

// Counted once from the readings of the engine's lexicon.
NextLetterTable count_next_letters(const Engine& engine);

// The engine's table, counted on first use and kept while the engine lives.
std::shared_ptr<const NextLetterTable> next_letter_table(const std::shared_ptr<const Engine>& engine);

// The keys that may follow keys, most likely first; empty for an engine without Chinese data, for
// keys the layout cannot type, and for the paired-letter layout.
std::string likely_next_keys(const EngineHandle& view, std::string_view keys, ChineseInputLayout layout);

}  // namespace tavn
