// SPDX-License-Identifier: Apache-2.0
#pragma once
// One level of the realtime decoder's n-gram scorer: the counts that give a word's probability
// at that level and how the level combines with the order below it.
#include <cstdint>
#include <utility>
#include <vector>

namespace tavn {

enum class NgramCountMode : std::uint8_t {
  Plain = 0,       // count / denominator x multiplier; unsorted, zero counts do not count
  Discounted = 1,  // max(count - discount, 0) / denominator x multiplier; unsorted
  Sorted = 2,      // count / total x multiplier; sorted by word id
};

struct NgramDistribution {
  std::uint32_t interpolation = 0;  // 1: add this level to the lower order scaled by the weight
  double interpolation_weight = 0.0;
  NgramCountMode mode = NgramCountMode::Plain;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;  // (word id, count)
  double denominator = 1.0;
  double multiplier = 1.0;
  double discount = 0.0;    // Discounted
  std::uint32_t total = 0;  // Sorted
};

}  // namespace tavn
