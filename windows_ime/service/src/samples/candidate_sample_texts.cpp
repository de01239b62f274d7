// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_sample_texts.h"

namespace tavn {

// Builds the twelve strings once, on the first call, in static storage, so the returned span stays
// valid after the call.
std::span<const std::string> bo_grid_sample_texts() {
  static const std::array<std::string, 12> texts = [] {
    std::array<std::string, 12> made;
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = "བ" + std::to_string(i);
    return made;
  }();
  return texts;
}

}  // namespace tavn
