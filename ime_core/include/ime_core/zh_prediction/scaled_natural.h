// SPDX-License-Identifier: Apache-2.0
#pragma once
// Enclosures of exact naturals as scaled intervals, charged to the query's bit budget. Only the
// top 53 bits and the lowest set bit of a natural are read.
#include <gmpxx.h>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/exact_bits.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

// Fails with "cancelled", "budget_exceeded_exact_bits" (the peak keeps its earlier value),
// "invalid_integer_head" or "scaled_exponent_out_of_range".
PredictionResult<ScaledInterval> natural_to_interval(const mpz_class& n, ExactBitBudget& budget,
                                                     const CancelFlag* cancel);

// numerator / denominator; also fails with "exact_zero_denominator".
PredictionResult<ScaledInterval> natural_ratio_interval(const mpz_class& numerator, const mpz_class& denominator,
                                                        ExactBitBudget& budget, const CancelFlag* cancel);

}  // namespace tavn
