#include "ime_core/zh_prediction/exact_bits.h"

#include <limits>

namespace tavn {

namespace {
constexpr std::uint64_t kMaxBits = std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t exact_bit_length(const mpz_class& value) {
  if (sgn(value) == 0) return 0;
  return mpz_sizeinbase(value.get_mpz_t(), 2);
}

PredictionResult<mpz_class> charge_exact_bits(const mpz_class& value, ExactBitBudget& budget, const CancelFlag* cancel,
                                              std::uint64_t shift) {
  if (sgn(value) == 0) return mpz_class(0);
  const std::uint64_t bits = exact_bit_length(value);
  if (bits > budget.peak_bits) budget.peak_bits = bits;
  if (budget.enabled && bits > budget.limit_bits) return prediction_fail("budget_exceeded_exact_bits");
  if (shift > kMaxBits - bits) return prediction_fail("exact_bit_count_overflow");
  const std::uint64_t result_bits = bits + shift;
  if (budget.enabled && result_bits > budget.limit_bits) return prediction_fail("budget_exceeded_exact_bits");
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  mpz_class shifted;
  mpz_mul_2exp(shifted.get_mpz_t(), value.get_mpz_t(), shift);
  if (result_bits > budget.peak_bits) budget.peak_bits = result_bits;
  return shifted;
}

PredictionResult<mpz_class> charge_exact_bits_product(ExactBitBudget& budget, const CancelFlag* cancel,
                                                      const mpz_class& a, const mpz_class& b) {
  const std::uint64_t longer = std::max(exact_bit_length(a), exact_bit_length(b));
  if (longer == kMaxBits) return prediction_fail("exact_bit_count_overflow");
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (budget.enabled && longer >= budget.limit_bits) return prediction_fail("budget_exceeded_exact_bits");
  if (longer + 1 > budget.peak_bits) budget.peak_bits = longer + 1;
  return mpz_class(a + b);
}

}  // namespace tavn
