// SPDX-License-Identifier: Apache-2.0
#pragma once
// The unigram tables of the engine's stored vocabulary that prediction reads for every prefix:
// cumulative counts by word id, each word's first character, the mass of each first character
// (the prefix group of the empty prefix) and the characters with mass, heaviest first. Built on
// the first request that finds none, then kept in the engine's once-only cell.
#include <cstdint>
#include <memory>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/engine.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"
#include "ime_core/zh_prediction/shared_observed_rows.h"
#include "ime_core/zh_prediction/shared_row_groups.h"

namespace tavn {

struct StaticIndex {
  std::vector<std::uint64_t> cumulative_counts;  // W + 1 entries; [a, b) counts entry b - entry a
  std::vector<char32_t> first_characters;        // by word id
  std::shared_ptr<const PrefixGroup> root_group; // first-character masses over [0, W)
  // The first id of each root group's run of words: a row's entries, ascending by id, find their
  // first characters by walking this short table instead of reading first_characters at random.
  std::vector<std::uint32_t> first_character_runs;
  CharCounts support;                            // masses above 0, heaviest first, then by character
  std::uint32_t probability_scale = 0;
  std::uint64_t support_one_unit = 0;   // support characters below U+10000
  std::uint64_t support_two_units = 0;  // support characters at or above U+10000
  std::uint64_t word_count = 0;         // W
  SharedRowGroups root_row_groups;      // rows of the lexicon grouped after the empty prefix
  SharedPrefixGroups prefix_groups;     // the groups of non-empty prefixes
  SharedObservedRows observed_rows;     // the lexicon's rows by context, checked
};

using StaticIndexRef = std::shared_ptr<const StaticIndex>;

// Vocabulary sizes the index can hold: at least one word, and ids below the two reserved ones.
PredictionResult<void> check_static_word_count(std::uint64_t words);

// Builds the index from the engine's lexicon; nothing is published. A word that is not valid
// UTF-8 fails with "source vocabulary word is not valid UTF-8".
PredictionResult<StaticIndexRef> build_static_index(const Engine& engine, const CancelFlag* cancel);

// The engine's index, building and publishing it when the cell is empty. When several requests
// build at once, the first publication wins and every request goes on with it.
PredictionResult<StaticIndexRef> static_index_for(const Engine& engine, const CancelFlag* cancel);

}  // namespace tavn
