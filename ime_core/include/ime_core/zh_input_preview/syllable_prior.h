// SPDX-License-Identifier: Apache-2.0
#pragma once
// The syllable prior of Chinese input assets: loaded (checked, with the open-spelling scores it
// gives unfinished syllables), or, for an engine without checked assets, derived from its own
// lexicon: how often each syllable occurs in the readings of the words, weighted by word counts
// and by how likely each reading of a word is.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/zh_input_preview/chinese_input_assets.h"

namespace tavn {

inline constexpr std::string_view kChineseEngineRequired = "Chinese engine required";
inline constexpr std::string_view kMissingTranslitIndex = "Chinese transliteration owner has an index";

// Word entries [first, end) of the transliteration key list.
struct PositionWordRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  friend bool operator==(const PositionWordRange&, const PositionWordRange&) = default;
};

// The prefix-index positions one syllable leads to from a set of positions (position 0 is the
// root), ascending, with the non-empty word ranges of those positions in the same order.
struct PositionChildGroup {
  std::vector<std::uint32_t> positions;
  std::vector<PositionWordRange> word_ranges;
  SyllableId syllable = 0;
  friend bool operator==(const PositionChildGroup&, const PositionChildGroup&) = default;
};

// The child groups of the positions in ascending syllable id order; nothing when cancelled.
// The engine must have Chinese data and a prefix index.
std::optional<std::vector<PositionChildGroup>> expand_prefix_positions(const Engine& engine,
                                                                       std::span<const std::uint32_t> positions,
                                                                       const CancelFlag* cancel);

// The word ids of the ranges, ascending and distinct; nothing when cancelled.
std::optional<std::vector<std::uint32_t>> collect_position_words(const Engine& engine,
                                                                 std::span<const PositionWordRange> ranges,
                                                                 const CancelFlag* cancel);

struct ReadingWeight {
  bool cancelled = false;
  double weight = 0.0;
};

// The stored weight of the word read as the path's syllables joined by apostrophes; 0.0 when the
// word or that reading has none.
ReadingWeight reading_weight(const Engine& engine, std::uint32_t word, std::span<const SyllableId> path,
                             const CancelFlag* cancel);

inline constexpr std::string_view kInvalidInputSyllablePrior = "invalid input syllable prior";

// Takes the prior over and builds the open-spelling scores from the inventory's spellings. The
// result holds the inventory and no parent. Errors: "invalid input syllable prior", "cancelled".
Result<ChineseInputAssets> load_syllable_prior(std::shared_ptr<const SyllableInventory> inventory,
                                               std::vector<double> prior, const CancelFlag* cancel = nullptr);

// One natural-log prior per syllable of the engine's inventory, or "cancelled". An engine
// without Chinese data or without its prefix index gives the text of that broken invariant.
Result<std::vector<double>> derive_syllable_prior(const Engine& engine, const CancelFlag* cancel);

}  // namespace tavn
