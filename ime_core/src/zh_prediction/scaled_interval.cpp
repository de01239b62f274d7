// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/scaled_interval.h"

#include <bit>
#include <limits>
#include <string_view>

namespace tavn {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

constexpr std::uint64_t kSigMin = std::uint64_t{1} << 52;
constexpr std::uint64_t kSigLimit = std::uint64_t{1} << 53;
constexpr std::uint64_t kFractionMask = kSigMin - 1;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000;  // the bits of 1.0
constexpr i128 kExponentMin = std::numeric_limits<std::int64_t>::min();
constexpr i128 kExponentMax = std::numeric_limits<std::int64_t>::max();

// Faults are plain codes inside the arithmetic; the status text is built only when one escapes.
enum class Fault : std::uint8_t {
  none,
  inverted_endpoints,
  significand_range,
  exponent_range,
  zero_divisor,
  division_seed,
};

// Kept out of line: the success path then carries no string code.
[[gnu::cold, gnu::noinline]] std::unexpected<PredictionStatus> fail(Fault fault) {
  switch (fault) {
    case Fault::inverted_endpoints:
      return prediction_fail("scaled interval endpoints are inverted");
    case Fault::significand_range:
      return prediction_fail("assertion failed: (SIG_MIN..=SIG_LIMIT).contains(&sig)");
    case Fault::exponent_range:
      return prediction_fail("scaled interval exponent is outside the supported i64 range");
    case Fault::zero_divisor:
      return prediction_fail("assertion failed: !rhs.is_zero()");
    case Fault::division_seed:
    case Fault::none:
      break;
  }
  return prediction_fail("hardware division seed did not produce the exact floor quotient");
}

// The helpers from here on are forced inline: each interval operation then folds into
// straight-line code.

// The 53-bit integer significand of a non-zero number: value = M x 2^(exponent - 52).
[[gnu::always_inline]] inline std::uint64_t integer_significand(ScaledNumber x) {
  return (std::bit_cast<std::uint64_t>(x.significand) & kFractionMask) | kSigMin;
}

[[gnu::always_inline]] inline bool is_scaled_significand(double significand) {
  const auto bits = std::bit_cast<std::uint64_t>(significand);
  return bits == 0 || (bits & ~kFractionMask) == kOneBits;
}

// sig in [SIG_MIN, SIG_LIMIT] at exponent; SIG_LIMIT renormalises to 1.0 x 2^(exponent + 1).
[[gnu::always_inline]] inline Fault pack(std::uint64_t sig, i128 exponent, ScaledNumber& out) {
  if (sig < kSigMin || sig > kSigLimit) return Fault::significand_range;
  if (sig == kSigLimit) {
    sig = kSigMin;
    ++exponent;
  }
  if (exponent < kExponentMin || exponent > kExponentMax) return Fault::exponent_range;
  out.significand = std::bit_cast<double>(kOneBits | (sig & kFractionMask));
  out.exponent = static_cast<std::int64_t>(exponent);
  return Fault::none;
}

[[gnu::always_inline]] inline int highest_bit(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 127 - std::countl_zero(high);
  return 63 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// Rounds a positive fixed-point value to 53 bits; value x 2^unit_exponent is the exact number,
// where unit_exponent is the exponent of the value's last place.
[[gnu::always_inline]] inline Fault round_fixed(u128 value, i128 unit_exponent, Rounding rounding, ScaledNumber& out) {
  const int top = highest_bit(value);
  std::uint64_t sig;
  if (top <= 52) {
    sig = static_cast<std::uint64_t>(value) << (52 - top);
  } else {
    const int drop = top - 52;
    sig = static_cast<std::uint64_t>(value >> drop);
    const bool sticky = (value & ((u128{1} << drop) - 1)) != 0;
    if (sticky && rounding == Rounding::up) ++sig;
  }
  return pack(sig, unit_exponent + top, out);
}

// whole in [2^52, 2^54) with sticky telling whether non-zero bits lie below it; a whole part of
// 54 bits gives its lowest bit to the sticky bit and one to the exponent.
[[gnu::always_inline]] inline Fault round_carry(std::uint64_t whole, bool sticky, i128 exponent, Rounding rounding,
                                                ScaledNumber& out) {
  // Products of significands carry about half the time, so the carry is arithmetic, not a branch.
  const std::uint64_t carry = whole >> 53;
  sticky = sticky | ((whole & carry) != 0);
  whole >>= carry;
  exponent += carry;
  whole += static_cast<std::uint64_t>(sticky & (rounding == Rounding::up));
  return pack(whole, exponent, out);
}

[[gnu::always_inline]] inline bool less(ScaledNumber a, ScaledNumber b) {
  if (a.is_zero()) return !b.is_zero();
  if (b.is_zero()) return false;
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return a.significand < b.significand;
}

[[gnu::always_inline]] inline Fault successor(ScaledNumber x, ScaledNumber& out) {
  return pack(integer_significand(x) + 1, x.exponent, out);
}

[[gnu::always_inline]] inline Fault predecessor(ScaledNumber x, ScaledNumber& out) {
  const std::uint64_t m = integer_significand(x);
  if (m == kSigMin) return pack(kSigLimit - 1, i128{x.exponent} - 1, out);
  return pack(m - 1, x.exponent, out);
}

[[gnu::always_inline]] inline Fault add(ScaledNumber x, ScaledNumber y, Rounding rounding, ScaledNumber& out) {
  if (x.is_zero()) {
    out = y;
    return Fault::none;
  }
  if (y.is_zero()) {
    out = x;
    return Fault::none;
  }
  const bool x_larger = x.exponent != y.exponent ? x.exponent > y.exponent : x.significand >= y.significand;
  const ScaledNumber large = x_larger ? x : y;
  const ScaledNumber small = x_larger ? y : x;
  const i128 gap = i128{large.exponent} - small.exponent;
  if (gap >= 64) {
    if (rounding == Rounding::down) {
      out = large;
      return Fault::none;
    }
    return successor(large, out);
  }
  // In units of the larger operand's last place: whole part plus the bits of the smaller one
  // that fall below it. The whole part is below 2^54, so 64-bit words suffice.
  const int shift = static_cast<int>(gap);
  const std::uint64_t m_small = integer_significand(small);
  const std::uint64_t whole = integer_significand(large) + (m_small >> shift);
  const bool sticky = shift != 0 && (m_small << (64 - shift)) != 0;
  return round_carry(whole, sticky, large.exponent, rounding, out);
}

[[gnu::always_inline]] inline Fault mul(ScaledNumber x, ScaledNumber y, Rounding rounding, ScaledNumber& out) {
  if (x.is_zero() || y.is_zero()) {
    out = ScaledNumber::zero();
    return Fault::none;
  }
  const u128 product = u128{integer_significand(x)} * integer_significand(y);
  const auto whole = static_cast<std::uint64_t>(product >> 52);
  const bool sticky = (static_cast<std::uint64_t>(product) & kFractionMask) != 0;
  return round_carry(whole, sticky, i128{x.exponent} + y.exponent, rounding, out);
}

[[gnu::always_inline]] inline Fault div(ScaledNumber x, ScaledNumber y, Rounding rounding, ScaledNumber& out) {
  if (y.is_zero()) return Fault::zero_divisor;
  if (x.is_zero()) {
    out = ScaledNumber::zero();
    return Fault::none;
  }
  const std::uint64_t mx = integer_significand(x);
  const std::uint64_t my = integer_significand(y);
  const int below_one = mx < my ? 1 : 0;  // the significands' quotient is then in (1/2, 1)
  // The rounded binary64 quotient has the same significand bits as round(mx x 2^(52 + below_one) /
  // my), which is the floor quotient or one above it. The remainder is below 2^53 in magnitude, so
  // its low word, taken modulo 2^64, is exact; a seed off by less than 2^10 is still caught.
  const std::uint64_t numerator_low = (mx << below_one) << 52;
  const double seed = x.significand / y.significand;
  std::uint64_t q = integer_significand({seed, 0});
  auto remainder = static_cast<std::int64_t>(numerator_low - q * my);
  // Half of all seeds round up: stepping back is arithmetic, not a branch guessed wrong half the time.
  const std::uint64_t seed_above = static_cast<std::uint64_t>(remainder) >> 63;
  q -= seed_above;
  remainder += static_cast<std::int64_t>(my & (0 - seed_above));
  if (remainder < 0 || static_cast<std::uint64_t>(remainder) >= my) return Fault::division_seed;
  q += static_cast<std::uint64_t>((remainder != 0) & (rounding == Rounding::up));
  return pack(q, i128{x.exponent} - y.exponent - below_one, out);
}

[[gnu::always_inline]] inline Fault sub_saturating(ScaledNumber x, ScaledNumber y, Rounding rounding,
                                                   ScaledNumber& out) {
  if (x.is_zero() || !less(y, x)) {
    out = ScaledNumber::zero();
    return Fault::none;
  }
  if (y.is_zero()) {
    out = x;
    return Fault::none;
  }
  const i128 gap = i128{x.exponent} - y.exponent;
  if (gap > 63) {
    if (rounding == Rounding::up) {
      out = x;
      return Fault::none;
    }
    return predecessor(x, out);
  }
  const u128 difference = (u128{integer_significand(x)} << static_cast<int>(gap)) - integer_significand(y);
  return round_fixed(difference, i128{y.exponent} - 52, rounding, out);
}

[[gnu::always_inline]] inline Fault check(const ScaledInterval& a) {
  if (!is_scaled_significand(a.lo.significand) || !is_scaled_significand(a.hi.significand)) {
    return Fault::significand_range;
  }
  if (a.lo.is_zero()) return Fault::none;
  if (a.hi.is_zero() || less(a.hi, a.lo)) return Fault::inverted_endpoints;
  return Fault::none;
}

using NumberOp = Fault (*)(ScaledNumber, ScaledNumber, Rounding, ScaledNumber&);

template <NumberOp op>
PredictionResult<ScaledNumber> number_result(ScaledNumber x, ScaledNumber y, Rounding rounding) {
  ScaledNumber out;
  if (const Fault fault = op(x, y, rounding, out); fault != Fault::none) return fail(fault);
  return out;
}

// Lower ends round down, upper ends up. Crossed pairs a.lo with b.hi and a.hi with b.lo, as a
// quotient or difference must.
template <NumberOp op, bool crossed>
PredictionResult<ScaledInterval> endpoint_result(const ScaledInterval& a, const ScaledInterval& b) {
  ScaledInterval out;
  Fault fault = op(a.lo, crossed ? b.hi : b.lo, Rounding::down, out.lo);
  if (fault == Fault::none) fault = op(a.hi, crossed ? b.lo : b.hi, Rounding::up, out.hi);
  if (fault != Fault::none) return fail(fault);
  return out;
}

template <NumberOp op, bool crossed>
PredictionResult<ScaledInterval> checked_endpoints(const ScaledInterval& a, const ScaledInterval& b) {
  Fault fault = check(a);
  if (fault == Fault::none) fault = check(b);
  if (fault != Fault::none) return fail(fault);
  return endpoint_result<op, crossed>(a, b);
}

}  // namespace

PredictionResult<ScaledNumber> scaled_add(ScaledNumber x, ScaledNumber y, Rounding rounding) {
  return number_result<add>(x, y, rounding);
}

PredictionResult<ScaledNumber> scaled_mul(ScaledNumber x, ScaledNumber y, Rounding rounding) {
  return number_result<mul>(x, y, rounding);
}

PredictionResult<ScaledNumber> scaled_div(ScaledNumber x, ScaledNumber y, Rounding rounding) {
  return number_result<div>(x, y, rounding);
}

PredictionResult<ScaledNumber> scaled_sub_saturating(ScaledNumber x, ScaledNumber y, Rounding rounding) {
  return number_result<sub_saturating>(x, y, rounding);
}

PredictionResult<ScaledInterval> interval_sub_saturating(const ScaledInterval& a, const ScaledInterval& b) {
  return checked_endpoints<sub_saturating, true>(a, b);
}

PredictionResult<ScaledInterval> interval_div(const ScaledInterval& numerator, const ScaledInterval& denominator) {
  if (const Fault fault = check(numerator); fault != Fault::none) return fail(fault);
  if (denominator.lo.is_zero()) return prediction_fail("numerically_unproven: denominator lower bound is zero");
  if (const Fault fault = check(denominator); fault != Fault::none) return fail(fault);
  return endpoint_result<div, true>(numerator, denominator);
}

PredictionResult<ScaledInterval> scale_interval_by_count(const ScaledInterval& a, std::uint64_t n) {
  return interval_mul(a, integer_interval(n));
}

namespace scaled_steps {

PredictionResult<void> check_scaled_interval(const ScaledInterval& a) {
  if (const Fault fault = check(a); fault != Fault::none) return fail(fault);
  return {};
}

PredictionResult<ScaledInterval> interval_add(const ScaledInterval& a, const ScaledInterval& b) {
  return checked_endpoints<add, false>(a, b);
}

PredictionResult<ScaledInterval> interval_mul(const ScaledInterval& a, const ScaledInterval& b) {
  return checked_endpoints<mul, false>(a, b);
}

// Counts the one-division ratio does not take (zero, or above 2^53): the quotient of their
// enclosures.
PredictionResult<ScaledInterval> integer_ratio(std::uint64_t n, std::uint64_t d) {
  return tavn::interval_div(integer_interval(n), integer_interval(d));
}

PredictionResult<ScaledShare> interval_scaled_share(const ScaledInterval& factor, const ScaledInterval& mass,
                                                    const ScaledInterval& total, std::uint64_t n) {
  if (const Fault fault = check(mass); fault != Fault::none) return fail(fault);
  if (total.lo.is_zero()) return prediction_fail("numerically_unproven: denominator lower bound is zero");
  ScaledInterval quotient;
  Fault fault = check(total);
  if (fault == Fault::none) fault = div(mass.lo, total.hi, Rounding::down, quotient.lo);
  if (fault == Fault::none) fault = div(mass.hi, total.lo, Rounding::up, quotient.hi);
  ScaledShare out;
  if (fault == Fault::none) fault = check(factor);
  if (fault == Fault::none) fault = check(quotient);
  if (fault == Fault::none) fault = mul(factor.lo, quotient.lo, Rounding::down, out.share.lo);
  if (fault == Fault::none) fault = mul(factor.hi, quotient.hi, Rounding::up, out.share.hi);
  const ScaledInterval count = integer_interval(n);
  if (fault == Fault::none) fault = check(out.share);
  if (fault == Fault::none) fault = check(count);
  if (fault == Fault::none) fault = mul(out.share.lo, count.lo, Rounding::down, out.scaled.lo);
  if (fault == Fault::none) fault = mul(out.share.hi, count.hi, Rounding::up, out.scaled.hi);
  if (fault != Fault::none) return fail(fault);
  return out;
}

PredictionResult<void> interval_add_product(ScaledInterval& sum, const ScaledInterval& a, const ScaledInterval& b) {
  ScaledInterval product;
  ScaledInterval total;
  Fault fault = check(a);
  if (fault == Fault::none) fault = check(b);
  if (fault == Fault::none) fault = mul(a.lo, b.lo, Rounding::down, product.lo);
  if (fault == Fault::none) fault = mul(a.hi, b.hi, Rounding::up, product.hi);
  if (fault == Fault::none) fault = check(sum);
  if (fault == Fault::none) fault = check(product);
  if (fault == Fault::none) fault = add(sum.lo, product.lo, Rounding::down, total.lo);
  if (fault == Fault::none) fault = add(sum.hi, product.hi, Rounding::up, total.hi);
  if (fault != Fault::none) return fail(fault);
  sum = total;
  return {};
}

PredictionResult<ScaledInterval> tested_after(PredictionResult<ScaledInterval> result, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  return result;
}

std::unexpected<PredictionStatus> cancelled() { return prediction_fail("cancelled"); }

}  // namespace scaled_steps

}  // namespace tavn
