// SPDX-License-Identifier: Apache-2.0
#pragma once
// The estimate that orders unfinished lattice paths: how likely the best word among a range of
// translit key entries is, from maxima of the word counts over runs of entries computed once per
// engine.
#include <cstddef>
#include <optional>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/engine/engine.h"

namespace tavn {

inline constexpr std::size_t kPriorRunSize = 8;
inline constexpr std::size_t kPriorBlockSize = 64;

// ln(m / t): m the largest word count (at least 1) among the entries [lo, hi) of the translit
// key list, t the lexicon's total count (at least 1). 0.0 for an engine without Chinese data.
// Nothing when the flag is set before or during the scan (a half-computed block list is dropped).
std::optional<double> best_prior_in_range(const Engine& engine, std::size_t lo, std::size_t hi,
                                          const CancelFlag* cancel);

}  // namespace tavn
