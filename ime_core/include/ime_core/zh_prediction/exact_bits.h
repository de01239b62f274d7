#pragma once
// Exact non-negative integers of a prediction query, with the bit budget that bounds how large
// they may grow. Every widening goes through these two charges so that the budget sees it.
#include <gmpxx.h>

#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

struct ExactBitBudget {
  bool enabled = false;
  std::uint64_t limit_bits = 0;
  std::uint64_t peak_bits = 0;  // the largest bit length charged so far
};

// Bits needed to write the value; 0 for zero.
std::uint64_t exact_bit_length(const mpz_class& value);

// value x 2^shift. Fails with "budget_exceeded_exact_bits", "exact_bit_count_overflow" or
// "cancelled"; the peak grows to the value's length even then, to the result's on success.
PredictionResult<mpz_class> charge_exact_bits(const mpz_class& value, ExactBitBudget& budget, const CancelFlag* cancel,
                                              std::uint64_t shift);

// a + b, charged at one bit more than the longer operand. The operands are never changed.
PredictionResult<mpz_class> charge_exact_bits_product(ExactBitBudget& budget, const CancelFlag* cancel,
                                                      const mpz_class& a, const mpz_class& b);

}  // namespace tavn
