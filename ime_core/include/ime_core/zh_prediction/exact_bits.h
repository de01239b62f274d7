// SPDX-License-Identifier: Apache-2.0
#pragma once
// Exact non-negative integers of a prediction, with the bit budget that bounds how large they may
// grow. Every operation charges the size of what it is about to make before it makes it, so an
// oversized product or shift is refused without allocating it.
// GMP ends the process when an allocation fails; the budget's limit is what keeps sizes sane.
#include <gmpxx.h>

#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {

// One per prediction, owned by the prediction entry and threaded through every exact step.
// The limit applies only while `enabled`; the peak and the counters only grow.
struct ExactBitBudget {
  bool enabled = false;
  std::uint64_t limit_bits = 0;
  std::uint64_t peak_bits = 0;  // the largest bit count charged so far
  std::uint64_t fraction_operations = 0;  // fraction multiplications and additions
  std::uint64_t gcd_reductions = 0;       // exact_gcd calls that passed their charge
  std::uint64_t comparisons = 0;          // exact and scaled fraction comparisons
  // Kept by the exact kernels for their statistics.
  std::uint64_t exact_prefix_evaluations = 0;
  std::uint64_t memo_hits = 0;
  std::uint64_t memo_entries = 0;
  std::uint64_t transition_cache_hits = 0;
  std::uint64_t transition_cache_entries = 0;
  unsigned __int128 exact_time_ns = 0;  // spent in exact fallbacks
};

// Statistics counters stop at their maximum rather than wrap.
inline void count_saturating(std::uint64_t& counter) {
  if (counter != UINT64_MAX) ++counter;
}

// Bits needed to write the value; 0 for zero.
std::uint64_t exact_bit_length(const mpz_class& value);

// The charge every operation makes: "cancelled" when the flag is set, "budget_exceeded_exact_bits"
// when the limit is below `bits` (a limit equal to it passes), else the peak rises to `bits`.
PredictionResult<void> charge_exact_bit_count(std::uint64_t bits, ExactBitBudget& budget, const CancelFlag* cancel);

// Each of these charges as it goes and reads the cancel flag once more after its work; a set flag
// then drops the result. Operands are never changed.
// A 64-bit value as a natural, whatever the width of unsigned long.
mpz_class exact_u64(std::uint64_t value);

PredictionResult<mpz_class> exact_clone(const mpz_class& x, ExactBitBudget& budget, const CancelFlag* cancel);
// Charged at one bit more than the longer operand, whether or not the sum carries.
PredictionResult<mpz_class> exact_add(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel);
PredictionResult<mpz_class> exact_mul(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel);
// x * 2^shift; zero stays zero without a charge.
PredictionResult<mpz_class> exact_shl(const mpz_class& x, std::uint64_t shift, ExactBitBudget& budget,
                                      const CancelFlag* cancel);
// floor(x / y); "exact_zero_denominator" for y = 0.
PredictionResult<mpz_class> exact_div(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel);
PredictionResult<mpz_class> exact_gcd(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel);

// The older names of the shift and the sum, kept for their callers: same operations, same charges.
inline PredictionResult<mpz_class> charge_exact_bits(const mpz_class& value, ExactBitBudget& budget,
                                                     const CancelFlag* cancel, std::uint64_t shift) {
  return exact_shl(value, shift, budget, cancel);
}
inline PredictionResult<mpz_class> charge_exact_bits_product(ExactBitBudget& budget, const CancelFlag* cancel,
                                                             const mpz_class& a, const mpz_class& b) {
  return exact_add(a, b, budget, cancel);
}

}  // namespace tavn
