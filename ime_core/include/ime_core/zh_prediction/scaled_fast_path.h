// SPDX-License-Identifier: Apache-2.0
#pragma once
// The common path of the interval operations, inline so that the kernels' loops make no call for
// it. Each form takes the operands as they come and answers true only when every operand is
// well-formed and every end stays inside the i64 exponent range (and a division seed was exact);
// the ends are then those of the step-by-step forms of scaled_interval.cpp, bit for bit. On false
// the caller reruns the step-by-step form, which names the first fault in its own order (an
// answer of false at the edge of the exponent range may be needless; the steps then succeed).
//
// The operands have passed the well-formedness test when the arithmetic starts, so a significand
// is +0.0 or in [1, 2): zero is the all-zero bit pattern, and two non-zero significands order as
// their bit patterns do.
#include <bit>
#include <cstdint>

#include "ime_core/zh_prediction/scaled_number.h"

namespace tavn::scaled_fast {

inline constexpr std::uint64_t kSigMin = std::uint64_t{1} << 52;
inline constexpr std::uint64_t kFractionMask = kSigMin - 1;
inline constexpr std::uint64_t kOneBits = 0x3FF0000000000000;  // the bits of 1.0
inline constexpr std::uint64_t kExactCounts = std::uint64_t{1} << 53;

[[gnu::always_inline]] inline std::uint64_t bits_of(ScaledNumber x) {
  return std::bit_cast<std::uint64_t>(x.significand);
}

// The 53-bit integer significand of a non-zero significand's bits.
[[gnu::always_inline]] inline std::uint64_t integer_significand(std::uint64_t bits) {
  return (bits & kFractionMask) | kSigMin;
}

// Whether the interval check passes: each significand +0.0 or with the sign and exponent field of
// 1.0, and lo zero, or hi non-zero and not below lo.
[[gnu::always_inline]] inline bool well_formed(const ScaledInterval& a) {
  const std::uint64_t lo = bits_of(a.lo);
  const std::uint64_t hi = bits_of(a.hi);
  constexpr std::uint64_t kOneField = kOneBits >> 52;
  const bool significands = ((lo == 0) | ((lo >> 52) == kOneField)) & ((hi == 0) | ((hi >> 52) == kOneField));
  const bool ordered =
      (lo == 0) | ((hi != 0) & ((a.hi.exponent > a.lo.exponent) | ((a.hi.exponent == a.lo.exponent) & (hi >= lo))));
  return significands & ordered;
}

// whole in [2^52, 2^54) with sticky telling whether non-zero bits lie below it: a whole part of 54
// bits gives its lowest bit to the sticky bit and one to the exponent, rounding up adds one for a
// sticky bit, and 2^53 becomes 2^52 one exponent up (its fraction bits are zero either way).
[[gnu::always_inline]] inline bool round_whole(std::uint64_t whole, bool sticky, std::int64_t exponent, bool up,
                                               ScaledNumber& out) {
  const std::uint64_t carry = whole >> 53;
  sticky = sticky | ((whole & carry) != 0);
  whole >>= carry;
  whole += static_cast<std::uint64_t>(sticky & up);
  const std::uint64_t renormalised = whole >> 53;
  std::int64_t shifted;
  const bool overflow = __builtin_add_overflow(exponent, static_cast<std::int64_t>(carry + renormalised), &shifted);
  out.significand = std::bit_cast<double>(kOneBits | (whole & kFractionMask));
  out.exponent = shifted;
  return !overflow;
}

[[gnu::always_inline]] inline bool product(ScaledNumber x, ScaledNumber y, bool up, ScaledNumber& out) {
  const std::uint64_t bx = bits_of(x);
  const std::uint64_t by = bits_of(y);
  if ((bx == 0) | (by == 0)) {
    out = ScaledNumber::zero();
    return true;
  }
  using u128 = unsigned __int128;
  const u128 exact = u128{integer_significand(bx)} * integer_significand(by);
  const auto whole = static_cast<std::uint64_t>(exact >> 52);
  const bool sticky = (static_cast<std::uint64_t>(exact) & kFractionMask) != 0;
  std::int64_t exponent;
  const bool overflow = __builtin_add_overflow(x.exponent, y.exponent, &exponent);
  return round_whole(whole, sticky, exponent, up, out) & !overflow;
}

[[gnu::always_inline]] inline bool sum(ScaledNumber x, ScaledNumber y, bool up, ScaledNumber& out) {
  const std::uint64_t bx = bits_of(x);
  const std::uint64_t by = bits_of(y);
  if (bx == 0) {
    out = y;
    return true;
  }
  if (by == 0) {
    out = x;
    return true;
  }
  // On equal exponents either operand may count as the larger: the gap is 0 and the sum the same.
  const bool x_larger = x.exponent >= y.exponent;
  const std::uint64_t large = x_larger ? bx : by;
  const std::uint64_t small = x_larger ? by : bx;
  const std::int64_t large_exponent = x_larger ? x.exponent : y.exponent;
  const std::int64_t small_exponent = x_larger ? y.exponent : x.exponent;
  // The exact gap fits in u64. From 54 places on the smaller operand lies wholly below the last
  // place and only its sticky bit counts, so a gap of 64 or more acts as one of 63.
  const std::uint64_t gap = static_cast<std::uint64_t>(large_exponent) - static_cast<std::uint64_t>(small_exponent);
  const int shift = gap > 63 ? 63 : static_cast<int>(gap);
  const std::uint64_t m_small = integer_significand(small);
  const std::uint64_t whole = integer_significand(large) + (m_small >> shift);
  const bool sticky = ((m_small << (63 - shift)) << 1) != 0;
  return round_whole(whole, sticky, large_exponent, up, out);
}

// y is non-zero. The floor quotient of the integer significands comes from the hardware quotient,
// which is it or one above it, with an exact remainder; false when the remainder says otherwise.
[[gnu::always_inline]] inline bool quotient(ScaledNumber x, ScaledNumber y, bool up, ScaledNumber& out) {
  const std::uint64_t bx = bits_of(x);
  if (bx == 0) {
    out = ScaledNumber::zero();
    return true;
  }
  const std::uint64_t mx = integer_significand(bx);
  const std::uint64_t my = integer_significand(bits_of(y));
  const int below_one = mx < my ? 1 : 0;
  const std::uint64_t numerator_low = (mx << below_one) << 52;
  std::uint64_t q = integer_significand(std::bit_cast<std::uint64_t>(x.significand / y.significand));
  auto remainder = static_cast<std::int64_t>(numerator_low - q * my);
  const std::uint64_t seed_above = static_cast<std::uint64_t>(remainder) >> 63;
  q -= seed_above;
  remainder += static_cast<std::int64_t>(my & (0 - seed_above));
  const bool seed_missed = (remainder < 0) | (static_cast<std::uint64_t>(remainder) >= my);
  q += static_cast<std::uint64_t>((remainder != 0) & up);
  const std::uint64_t renormalised = q >> 53;
  std::int64_t exponent;
  bool overflow = __builtin_sub_overflow(x.exponent, y.exponent, &exponent);
  overflow |= __builtin_add_overflow(exponent, static_cast<std::int64_t>(renormalised) - below_one, &exponent);
  out.significand = std::bit_cast<double>(kOneBits | (q & kFractionMask));
  out.exponent = exponent;
  return !(overflow | seed_missed);
}

// [a.lo + b.lo rounded down, a.hi + b.hi rounded up].
[[gnu::always_inline]] inline bool interval_sum(const ScaledInterval& a, const ScaledInterval& b, ScaledInterval& out) {
  return well_formed(a) & well_formed(b) && sum(a.lo, b.lo, false, out.lo) & sum(a.hi, b.hi, true, out.hi);
}

[[gnu::always_inline]] inline bool interval_product(const ScaledInterval& a, const ScaledInterval& b,
                                                    ScaledInterval& out) {
  return well_formed(a) & well_formed(b) && product(a.lo, b.lo, false, out.lo) & product(a.hi, b.hi, true, out.hi);
}

// sum + a x b. The product of well-formed operands is well-formed, so it is not tested again.
[[gnu::always_inline]] inline bool interval_product_sum(const ScaledInterval& sum_in, const ScaledInterval& a,
                                                        const ScaledInterval& b, ScaledInterval& out) {
  ScaledInterval p;
  return well_formed(a) & well_formed(b) & well_formed(sum_in) &&
         product(a.lo, b.lo, false, p.lo) & product(a.hi, b.hi, true, p.hi) &&
         sum(sum_in.lo, p.lo, false, out.lo) & sum(sum_in.hi, p.hi, true, out.hi);
}

// The enclosure of n: exact up to 53 bits, else its top 53 bits and those plus one for any bit
// below them.
[[gnu::always_inline]] inline ScaledInterval count_enclosure(std::uint64_t n) {
  if (n == 0) return ScaledInterval::zero();
  const int top = 63 - std::countl_zero(n);
  if (top <= 52) {
    const ScaledNumber exact{std::bit_cast<double>(kOneBits | ((n << (52 - top)) & kFractionMask)), top};
    return ScaledInterval::point(exact);
  }
  const int drop = top - 52;
  const std::uint64_t head = n >> drop;
  const std::uint64_t above = head + static_cast<std::uint64_t>((n & ((std::uint64_t{1} << drop) - 1)) != 0);
  const std::uint64_t renormalised = above >> 53;
  return {{std::bit_cast<double>(kOneBits | (head & kFractionMask)), top},
          {std::bit_cast<double>(kOneBits | (above & kFractionMask)), top + static_cast<std::int64_t>(renormalised)}};
}

// factor x (mass / total) and that times the count n. Quotient, product and count product of
// well-formed operands are well-formed, so only the operands are tested.
[[gnu::always_inline]] inline bool scaled_share(const ScaledInterval& factor, const ScaledInterval& mass,
                                                const ScaledInterval& total, std::uint64_t n, ScaledShare& out) {
  if (!(well_formed(mass) & well_formed(total) & well_formed(factor) & (bits_of(total.lo) != 0))) return false;
  ScaledInterval q;
  const ScaledInterval count = count_enclosure(n);
  return quotient(mass.lo, total.hi, false, q.lo) & quotient(mass.hi, total.lo, true, q.hi) &
         product(factor.lo, q.lo, false, out.share.lo) & product(factor.hi, q.hi, true, out.share.hi) &
         product(out.share.lo, count.lo, false, out.scaled.lo) & product(out.share.hi, count.hi, true, out.scaled.hi);
}

// n / d for counts in [1, 2^53], which binary64 holds exactly: the hardware quotient is n / d
// rounded to nearest, so n / d lies on one side of it, and its neighbour on that side closes the
// interval; the side is the sign of n - q x d, worked out exactly in 128 bits. These are the
// endpoints the interval quotient of the two enclosures gives, from one division instead of two
// divisions and their corrections. False for other counts.
[[gnu::always_inline]] inline bool count_ratio(std::uint64_t n, std::uint64_t d, ScaledInterval& out) {
  if ((n == 0) | (d == 0) | (n > kExactCounts) | (d > kExactCounts)) return false;
  const double q = static_cast<double>(n) / static_cast<double>(d);
  const auto bits = std::bit_cast<std::uint64_t>(q);
  const std::int64_t exponent = static_cast<std::int64_t>(bits >> 52) - 1023;
  const std::uint64_t m = integer_significand(bits);  // q = m x 2^(exponent - 52)
  // n - q x d has the sign of n x 2^(52 - exponent) - m x d; q is within a part in 2^53 of n / d,
  // so both terms are below 2^107 and the guard never falls back.
  const std::int64_t shift = 52 - exponent;
  if (shift < -1 || shift > 128 - static_cast<std::int64_t>(std::bit_width(n))) return false;
  using u128 = unsigned __int128;
  const u128 scaled_n = shift >= 0 ? u128{n} << shift : u128{n};
  const u128 scaled_q = shift >= 0 ? u128{m} * d : (u128{m} * d) << 1;
  const ScaledNumber at{std::bit_cast<double>(kOneBits | (bits & kFractionMask)), exponent};
  out.lo = at;
  out.hi = at;
  if (scaled_n > scaled_q) {
    // The successor; m + 1 = 2^53 renormalises.
    const std::uint64_t above = m + 1;
    out.hi = {std::bit_cast<double>(kOneBits | (above & kFractionMask)),
              exponent + static_cast<std::int64_t>(above >> 53)};
  } else if (scaled_n < scaled_q) {
    // The predecessor; of 1.0 it is the largest significand one exponent down.
    const bool power = m == kSigMin;
    const std::uint64_t below = power ? 2 * kSigMin - 1 : m - 1;
    out.lo = {std::bit_cast<double>(kOneBits | (below & kFractionMask)), exponent - static_cast<std::int64_t>(power)};
  }
  return true;
}

}  // namespace tavn::scaled_fast
