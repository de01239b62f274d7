// SPDX-License-Identifier: Apache-2.0
#pragma once
// The number types of the scaled arithmetic: a binary64 significand in [1, 2) with its own signed
// 64-bit binary exponent, and closed intervals of them. The operations are in scaled_interval.h.
#include <cstdint>

namespace tavn {

enum class Rounding : std::uint8_t { down, up };

// significand x 2^exponent, or zero (significand +0.0, exponent 0).
struct ScaledNumber {
  double significand = 0.0;
  std::int64_t exponent = 0;

  static constexpr ScaledNumber zero() { return {}; }
  static constexpr ScaledNumber one() { return {1.0, 0}; }
  bool is_zero() const { return significand == 0.0; }
  friend bool operator==(const ScaledNumber&, const ScaledNumber&) = default;
};

// [lo, hi]; well-formed when lo is zero, or hi is non-zero and lo <= hi. Zero when hi is zero.
struct ScaledInterval {
  ScaledNumber lo;
  ScaledNumber hi;

  static constexpr ScaledInterval zero() { return {}; }
  static constexpr ScaledInterval one() { return {ScaledNumber::one(), ScaledNumber::one()}; }
  static constexpr ScaledInterval point(ScaledNumber x) { return {x, x}; }
  bool is_zero() const { return hi.is_zero(); }
  friend bool operator==(const ScaledInterval&, const ScaledInterval&) = default;
};

// factor x (mass / total), and that scaled by a count.
struct ScaledShare {
  ScaledInterval share;
  ScaledInterval scaled;
};

}  // namespace tavn
