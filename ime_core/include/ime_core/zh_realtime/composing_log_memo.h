// SPDX-License-Identifier: Apache-2.0
#pragma once
// The composing logarithms of one query's recent probabilities, by their bits. The forward search
// scores one word under many contexts in a row, and every context without rows of its own gives
// the word the same probability, so most of those logarithms have been taken already.
#include <array>
#include <cstdint>

#include "ime_core/base/result.h"

namespace tavn {

class ComposingLogMemo {
 public:
  ComposingLogMemo();

  // composing_log_probability(p), its bits and its failures unchanged.
  Result<double> log_probability(double p);

 private:
  static constexpr std::size_t kSlots = 256;
  std::array<std::uint64_t, kSlots> inputs_;  // the bits of p; a NaN no success has while empty
  std::array<double, kSlots> logs_{};
};

}  // namespace tavn
