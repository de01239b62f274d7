// SPDX-License-Identifier: Apache-2.0
#pragma once
// The exact twins of the state projection and the base support that the exact kernel uses when
// the scaled kernels cannot order two candidates: one lattice state's observed rows and evidence
// projected onto a typed prefix for one requested next character, and the base counts a prefix
// range leaves to each next character. Values are exact fractions under the request's bit budget.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/exact_char_masses.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/history_token.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {

struct ExactStateProjection {
  ExactCharMasses coefficients;  // the requested character's coefficient
  PrefixRangeRef range;          // kept for the base part, which the caller adds
  ExactFraction base_weight;     // what passes through the rows and the evidence to the base counts
  ExactFraction observed_mass;   // the rows' and the evidence's mass over the whole range
};

// Adds weight x (base count - excluded count) / V to the characters of the range, V being the
// vocabulary's total count. Without tracked_only every character with a non-zero remainder gets
// its addend; with it, only the characters the accumulator holds, after the excluded characters
// it lacks are added with zero mass. An excluded count above its base count fails with
// "validated integer filter subtraction"; V = 0 with "exact_zero_denominator".
PredictionResult<void> add_base_character_masses_exact(const EngineView& view, ExactCharMasses& masses,
                                                       const PrefixRange& range, const ExactFraction& weight,
                                                       bool tracked_only, ExactBitBudget& budget,
                                                       const CancelFlag* cancel);

// The state's bigram and trigram rows folded over the prefix's range in that order, each row's
// backoff share scaling what came before it, then the evidence context of the handle: its n-gram
// share scales everything and each of its words that extends the prefix adds its coefficient.
// With a context text, a blocked, excluded or inadmissible word adds nothing.
PredictionResult<ExactStateProjection> project_state_characters_exact(PredictionSource& source,
                                                                      std::uint64_t evidence_handle,
                                                                      const LatticeState& state,
                                                                      std::string_view prefix,
                                                                      std::optional<std::string_view> context,
                                                                      std::uint32_t requested_ch,
                                                                      ExactBitBudget& budget, const CancelFlag* cancel);

}  // namespace tavn
