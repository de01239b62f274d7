// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_sources.h"

#include "ime_core/engine/reading_index.h"

namespace tavn {

// Gives the log probability of a spelling for a word from the reading index, or 0.0 without
// assets.
double lookup_prior_weight(const ChineseEngineData* assets, std::uint32_t word, std::string_view spelling) {
  if (assets == nullptr) return 0.0;
  return reading_log_probability(assets->readings, word, spelling);
}

}  // namespace tavn
