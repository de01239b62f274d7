// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-syllable prior of a Chinese engine with the open-spelling scores derived from it, and
// the inventory they belong to. Built once (checked from a blob or derived from the lexicon),
// shared by reference count and never changed afterwards.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/pinyin/text_keys.h"

namespace tavn {

// A syllable an unfinished prefix can grow into: its prior and how many letters are still missing.
struct OpenSpellingScore {
  double prior = 0.0;
  std::uint64_t missing = 0;
  friend bool operator==(const OpenSpellingScore&, const OpenSpellingScore&) = default;
};

// Canonical prefix -> its entries in insertion order, no two equal.
using OpenSpellingScores = ShortTextMap<std::vector<OpenSpellingScore>>;

struct ChineseInputAssets {
  std::vector<double> syllable_prior;  // natural-log prior per syllable id; finite, never positive
  OpenSpellingScores open_spelling_scores;
  std::shared_ptr<const SyllableInventory> inventory;
  std::optional<std::array<std::uint8_t, 32>> parent;  // the lexicon the assets belong to
};

}  // namespace tavn
