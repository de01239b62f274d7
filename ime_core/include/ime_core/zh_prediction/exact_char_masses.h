// SPDX-License-Identifier: Apache-2.0
#pragma once
// Exact mass per next character, as the exact kernel accumulates it when the intervals could not
// order two candidates: the exact twin of CharMasses. Either one requested character whose mass
// alone is kept (what the exact kernel certifies), or every character that receives mass, kept
// ascending so that one addition is a binary search and a merge is linear. Every sum and product
// goes through the fraction operations and so counts against the request's bit budget.
#include <cstdint>
#include <variant>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

struct ExactCharMass {
  std::uint32_t ch = 0;  // a Unicode scalar value
  ExactFraction mass;
  friend bool operator==(const ExactCharMass&, const ExactCharMass&) = default;
};

// Strictly ascending by character; an entry may hold zero until zero entries are dropped.
using ExactCharMassList = std::vector<ExactCharMass>;

struct RequestedExactCharMass {
  std::uint32_t ch = 0;
  ExactFraction mass;  // contributions to other characters are discarded
  friend bool operator==(const RequestedExactCharMass&, const RequestedExactCharMass&) = default;
};

// Variant index 0 is the list, 1 the requested character.
struct ExactCharMasses {
  std::variant<ExactCharMassList, RequestedExactCharMass> value;

  static ExactCharMasses listed(ExactCharMassList entries = {}) { return {std::move(entries)}; }
  static ExactCharMasses requested(std::uint32_t ch) { return {RequestedExactCharMass{ch, ExactFraction{}}}; }
};

// Every operation but the count fails with "cancelled" when it finds the flag set, at its start
// and before each element it walks. After a failure the accumulator is to be discarded; a list
// that cannot grow fails with "resource_allocation_failed".
PredictionResult<void> add_char_mass(ExactCharMasses& masses, std::uint32_t ch, ExactFraction mass,
                                     ExactBitBudget& budget, const CancelFlag* cancel);
// Adds a strictly ascending list. A failure on a list accumulator leaves it empty.
PredictionResult<void> merge_char_masses(ExactCharMasses& masses, ExactCharMassList entries, ExactBitBudget& budget,
                                         const CancelFlag* cancel);
// Every mass becomes factor x mass.
PredictionResult<void> scale_char_masses(ExactCharMasses& masses, const ExactFraction& factor, ExactBitBudget& budget,
                                         const CancelFlag* cancel);
// Adds factor x every mass of the source into the target.
PredictionResult<void> scatter_projection_exact(ExactCharMasses& target, ExactCharMasses source,
                                                const ExactFraction& factor, ExactBitBudget& budget,
                                                const CancelFlag* cancel);
// Removes the zero entries of a list accumulator; a requested one is left as it is.
PredictionResult<void> drop_zero_char_masses(ExactCharMasses& masses, const CancelFlag* cancel);
// Entries of a list; 1 or 0 for a requested character by whether its mass is non-zero.
std::uint64_t count_nonzero_char_masses(const ExactCharMasses& masses);

}  // namespace tavn
