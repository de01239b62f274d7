// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_bits.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace tavn {

namespace {

// Runs GMP integer arithmetic under a bit budget and a cancel flag. The operations derive an upper
// bound for the result from the operands' bit lengths, charge it, and only then let GMP do the
// work, so a number over the limit is refused before it is built. Results leave through finish,
// which reads the flag once more. The budget is shared state that the caller passes through a
// chain of calls, and it records the largest size charged, not a sum.
constexpr std::uint64_t kMaxBits = std::numeric_limits<std::uint64_t>::max();

// Compares against the remaining room because a + b itself could wrap: with a at kMaxBits - 1 and
// b at 2, the room is 1 and the result is empty.
std::optional<std::uint64_t> add_bit_counts(std::uint64_t a, std::uint64_t b) {
  if (b > kMaxBits - a) return std::nullopt;
  return a + b;
}

std::uint64_t longer_bit_length(const mpz_class& x, const mpz_class& y) {
  return std::max(exact_bit_length(x), exact_bit_length(y));
}

// The closing checkpoint: a flag set while the work ran drops its result.
PredictionResult<mpz_class> finish(mpz_class&& result, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  return std::move(result);
}

}  // namespace

// The sign is ignored, so 5 and -5 both have length 3, while 8 has length 4.
std::uint64_t exact_bit_length(const mpz_class& value) {
  if (sgn(value) == 0) return 0;  // mpz_sizeinbase would say 1
  return mpz_sizeinbase(value.get_mpz_t(), 2);
}

// The limit is inclusive: 64 bits pass a limit of 64 and 65 fail. Cancellation is reported ahead
// of an exceeded budget, and a refused charge leaves the peak as it was.
PredictionResult<void> charge_exact_bit_count(std::uint64_t bits, ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (budget.enabled && budget.limit_bits < bits) return prediction_fail("budget_exceeded_exact_bits");
  // The peak is kept even when the limit is disabled. Charges of 10 and then 7 leave it at 10.
  budget.peak_bits = std::max(budget.peak_bits, bits);
  return {};
}

mpz_class exact_u64(std::uint64_t value) {
  mpz_class result;
  // Imports one native-endian word of eight bytes, which keeps all 64 bits even on platforms where
  // unsigned long, the widest unsigned type mpz_class converts from directly, has 32.
  mpz_import(result.get_mpz_t(), 1, -1, sizeof value, 0, 0, &value);
  return result;
}

PredictionResult<mpz_class> exact_clone(const mpz_class& x, ExactBitBudget& budget, const CancelFlag* cancel) {
  if (auto charged = charge_exact_bit_count(exact_bit_length(x), budget, cancel); !charged) {
    return std::unexpected(charged.error());
  }
  return finish(mpz_class(x), cancel);
}

PredictionResult<mpz_class> exact_add(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel) {
  // The extra bit is room for a carry: 7 + 1 has operands of at most 3 bits and gives 8, which
  // needs 4. The bound is charged even when no carry happens.
  const auto bits = add_bit_counts(longer_bit_length(x, y), 1);
  if (!bits) return prediction_fail("exact_bit_count_overflow");
  if (auto charged = charge_exact_bit_count(*bits, budget, cancel); !charged) return std::unexpected(charged.error());
  mpz_class sum;
  mpz_add(sum.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return finish(std::move(sum), cancel);
}

PredictionResult<mpz_class> exact_mul(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel) {
  const std::uint64_t x_bits = exact_bit_length(x);
  const std::uint64_t y_bits = exact_bit_length(y);
  // Charging the longer operand first means a zero factor does not hide an oversized partner.
  if (auto charged = charge_exact_bit_count(std::max(x_bits, y_bits), budget, cancel); !charged) {
    return std::unexpected(charged.error());
  }
  if (x_bits == 0 || y_bits == 0) return finish(mpz_class(0), cancel);
  // Lengths add up to a bound that can be one bit high: 7 * 7 = 49 fills all 6 bits, but 4 * 4 =
  // 16 needs 5 and is still charged 6.
  const auto bits = add_bit_counts(x_bits, y_bits);
  if (!bits) return prediction_fail("exact_bit_count_overflow");
  if (auto charged = charge_exact_bit_count(*bits, budget, cancel); !charged) return std::unexpected(charged.error());
  mpz_class product;
  mpz_mul(product.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return finish(std::move(product), cancel);
}

PredictionResult<mpz_class> exact_shl(const mpz_class& x, std::uint64_t shift, ExactBitBudget& budget,
                                      const CancelFlag* cancel) {
  const std::uint64_t x_bits = exact_bit_length(x);
  // Zero stays zero under any shift, so it returns before a huge shift could overflow the count or
  // exceed the budget.
  if (x_bits == 0) return finish(mpz_class(0), cancel);
  if (auto charged = charge_exact_bit_count(x_bits, budget, cancel); !charged) return std::unexpected(charged.error());
  // For a nonzero value this length is exact: 5 shifted by 3 is 40, and 3 + 3 = 6 bits.
  const auto bits = add_bit_counts(x_bits, shift);
  if (!bits) return prediction_fail("exact_bit_count_overflow");
  if (auto charged = charge_exact_bit_count(*bits, budget, cancel); !charged) return std::unexpected(charged.error());
  mpz_class shifted;
  mpz_mul_2exp(shifted.get_mpz_t(), x.get_mpz_t(), shift);
  return finish(std::move(shifted), cancel);
}

PredictionResult<mpz_class> exact_div(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel) {
  // A zero divisor is charged at the dividend alone: it has no length of its own.
  if (auto charged = charge_exact_bit_count(longer_bit_length(x, y), budget, cancel); !charged) {
    return std::unexpected(charged.error());
  }
  if (sgn(y) == 0) return prediction_fail("exact_zero_denominator");
  // Reduced fractions mostly divide by a gcd of 1, where a copy beats a pass of long division.
  if (y == 1) return finish(mpz_class(x), cancel);
  mpz_class quotient;
  // Rounds toward minus infinity, so -7 by 2 gives -4, not -3; the rounding does not matter when
  // the divisor divides evenly.
  mpz_fdiv_q(quotient.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return finish(std::move(quotient), cancel);
}

PredictionResult<mpz_class> exact_gcd(const mpz_class& x, const mpz_class& y, ExactBitBudget& budget,
                                      const CancelFlag* cancel) {
  if (auto charged = charge_exact_bit_count(longer_bit_length(x, y), budget, cancel); !charged) {
    return std::unexpected(charged.error());
  }
  // Counted once the charge is accepted, so a refused call does not count but one cancelled in
  // finish does.
  count_saturating(budget.gcd_reductions);
  mpz_class divisor;
  mpz_gcd(divisor.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  return finish(std::move(divisor), cancel);
}

}  // namespace tavn
