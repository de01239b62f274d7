// SPDX-License-Identifier: Apache-2.0
#pragma once
// A deterministic order of binary64 values for sorts whose result must not depend on the sort:
// the bits mapped so that signed comparison orders them, -0.0 before +0.0 and NaNs at the ends.
#include <bit>
#include <cstdint>

namespace tavn {

constexpr std::int64_t f64_total_order_key(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// Whether a sorts before b in a descending order of scores.
constexpr bool f64_descending_before(double a, double b) { return f64_total_order_key(a) > f64_total_order_key(b); }

}  // namespace tavn
