// SPDX-License-Identifier: Apache-2.0
#pragma once
// A word's readings from its characters' readings: the likeliest combinations, for the words whose
// own readings no source lists.
#include <cstddef>
#include <span>
#include <vector>

#include "build_data/unihan_readings.h"
#include "build_data/zh_vocabulary.h"

namespace tavn::builddata {

inline constexpr std::size_t kBestWordReadings = 8;

// The `best` heaviest combinations (weight = product of the characters' weights), then, for every
// reading of every character that none of those uses, the heaviest combination that does, so
// that each reading stays reachable in a long word. Heaviest first, equal weights by spelling
// bytewise. Every list in `chars` is non-empty and best first.
std::vector<ZhReading> combine_word_readings(std::span<const std::vector<CharReading>* const> chars,
                                             std::size_t best = kBestWordReadings);

}  // namespace tavn::builddata
