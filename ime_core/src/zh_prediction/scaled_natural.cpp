// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/scaled_natural.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace tavn {

namespace {

// Turns a big natural number, or a ratio of two, into an interval of scaled numbers that holds the
// exact value. A number that fits in 53 significant bits becomes a single point; a longer one with
// set bits below those 53 gets two neighbouring significands as its ends. The caller's bit budget
// limits the size of each number and records the longest one seen. Limits, cancellation and
// exponent overflow come back as failures.
static_assert(GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0, "limbs are read as 64-bit words");

constexpr std::uint64_t kSigMin = std::uint64_t{1} << 52;
constexpr std::uint64_t kSigLimit = std::uint64_t{1} << 53;
constexpr std::uint64_t kFractionMask = kSigMin - 1;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000;
constexpr std::uint64_t kExponentMax = std::numeric_limits<std::int64_t>::max();

// bits [shift, shift + 64) of n, read from the limbs in place (no copy of n).
std::uint64_t bits_from(const mpz_class& n, std::uint64_t shift) {
  const mpz_srcptr z = n.get_mpz_t();
  const auto limbs = static_cast<std::uint64_t>(mpz_size(z));
  const std::uint64_t index = shift / 64;
  const unsigned offset = static_cast<unsigned>(shift % 64);
  if (index >= limbs) return 0;
  std::uint64_t value = mpz_getlimbn(z, static_cast<mp_size_t>(index)) >> offset;
  // The offset test matters: at offset 0 the limb is already whole, and a shift by 64 would be
  // undefined.
  if (offset != 0 && index + 1 < limbs) {
    value |= static_cast<std::uint64_t>(mpz_getlimbn(z, static_cast<mp_size_t>(index + 1))) << (64 - offset);
  }
  return value;
}

// Only the low 52 bits of sig are used, so its leading bit must be bit 52: 2^52 gives 1.0 and 3 x
// 2^51 gives 1.5.
ScaledNumber number(std::uint64_t sig, std::uint64_t exponent) {
  return {std::bit_cast<double>(kOneBits | (sig & kFractionMask)), static_cast<std::int64_t>(exponent)};
}

}  // namespace

PredictionResult<ScaledInterval> natural_to_interval(const mpz_class& n, ExactBitBudget& budget,
                                                     const CancelFlag* cancel) {
  const std::uint64_t length = exact_bit_length(n);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (budget.enabled && length > budget.limit_bits) return prediction_fail("budget_exceeded_exact_bits");
  if (length > budget.peak_bits) budget.peak_bits = length;
  if (length == 0) return ScaledInterval::zero();

  const std::uint64_t shift = length >= 53 ? length - 53 : 0;
  const std::uint64_t head = bits_from(n, shift);
  // The lowest set bit decides exactness: 2^53 + 1 has shift 1 and bit 0 set, so its ends are 2^53
  // and 2^53 + 2.
  const bool inexact = length >= 54 && mpz_scan1(n.get_mpz_t(), 0) < shift;
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (head >= kSigLimit) return prediction_fail("invalid_integer_head");

  if (inexact) {
    if (head < kSigMin) return prediction_fail("invalid_integer_head");
    if (shift > kExponentMax - 52) return prediction_fail("scaled_exponent_out_of_range");
    const std::uint64_t exponent = shift + 52;
    const ScaledNumber lo = number(head, exponent);
    if (head + 1 < kSigLimit) return ScaledInterval{lo, number(head + 1, exponent)};
    if (exponent == kExponentMax) return prediction_fail("scaled_exponent_out_of_range");
    // The upper significand would be 2^53, which number cannot hold, so it becomes 1.0 with the
    // exponent one higher.
    return ScaledInterval{lo, number(kSigMin, exponent + 1)};
  }
  const int top = 63 - std::countl_zero(head);
  if (shift > kExponentMax - static_cast<std::uint64_t>(top)) return prediction_fail("scaled_exponent_out_of_range");
  // For n = 5, top is 2 and the shift by 50 gives 1.25 with exponent 2.
  return ScaledInterval::point(number(head << (52 - top), shift + static_cast<std::uint64_t>(top)));
}

PredictionResult<ScaledInterval> natural_ratio_interval(const mpz_class& numerator, const mpz_class& denominator,
                                                        ExactBitBudget& budget, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Refused before either conversion, so the division does not get a zero divisor.
  if (sgn(denominator) == 0) return prediction_fail("exact_zero_denominator");
  auto top = natural_to_interval(numerator, budget, cancel);
  if (!top) return top;
  auto bottom = natural_to_interval(denominator, budget, cancel);
  if (!bottom) return bottom;
  auto quotient = interval_div(*top, *bottom);
  if (quotient && is_cancelled(cancel)) return prediction_fail("cancelled");
  return quotient;
}

}  // namespace tavn
