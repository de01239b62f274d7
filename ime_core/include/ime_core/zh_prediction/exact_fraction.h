// SPDX-License-Identifier: Apache-2.0
#pragma once
// Non-negative exact fractions of big integers, the fallback of the prediction bounds when an
// interval cannot decide. Every operation runs under the prediction's ExactBitBudget.
#include <gmpxx.h>

#include <compare>
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// numerator / denominator. Those made by exact_fraction_new and exact_fraction_mul are reduced,
// have a non-zero denominator, and write zero as 0/1; the operations below expect such fractions.
struct ExactFraction {
  mpz_class numerator{0};
  mpz_class denominator{1};

  friend bool operator==(const ExactFraction&, const ExactFraction&) = default;
};

// The reduced fraction numerator / denominator; "exact_zero_denominator" for a zero denominator,
// even over a zero numerator. The inputs are consumed.
PredictionResult<ExactFraction> exact_fraction_new(mpz_class numerator, mpz_class denominator, ExactBitBudget& budget,
                                                   const CancelFlag* cancel);

// a * b, reduced by cancelling crosswise before multiplying. Counts one fraction operation.
PredictionResult<ExactFraction> exact_fraction_mul(const ExactFraction& a, const ExactFraction& b,
                                                   ExactBitBudget& budget, const CancelFlag* cancel);

// a against b. Counts one comparison.
// a + b over the smallest common denominator, reduced. Counts one fraction operation; a zero
// addend gives a copy of the other fraction.
PredictionResult<ExactFraction> exact_fraction_add(const ExactFraction& a, const ExactFraction& b,
                                                   ExactBitBudget& budget, const CancelFlag* cancel);

// target = target + addend, and target = factor x target; on a failure the target is unchanged.
PredictionResult<void> exact_fraction_add_to(ExactFraction& target, const ExactFraction& addend,
                                             ExactBitBudget& budget, const CancelFlag* cancel);
PredictionResult<void> exact_fraction_scale(ExactFraction& target, const ExactFraction& factor,
                                            ExactBitBudget& budget, const CancelFlag* cancel);

PredictionResult<std::strong_ordering> exact_fraction_cmp(const ExactFraction& a, const ExactFraction& b,
                                                          ExactBitBudget& budget, const CancelFlag* cancel);

// a against significand * 2^exponent, where the significand is in [1, 2) or is +0.0 (the form of a
// scaled number). Only the significand's fraction bits are read. Counts one comparison.
PredictionResult<std::strong_ordering> exact_fraction_cmp_scaled(const ExactFraction& a, double significand,
                                                                 std::int64_t exponent, ExactBitBudget& budget,
                                                                 const CancelFlag* cancel);

}  // namespace tavn
