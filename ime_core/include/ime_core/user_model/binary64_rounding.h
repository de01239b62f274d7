// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one exact rounding of a rational to binary64: nearest, ties to even, by integer arithmetic
// on numerator and denominator. A value whose magnitude rounds to 2^1024 or beyond is refused
// instead of becoming an infinity.
#include <gmpxx.h>

#include "ime_core/base/result.h"
#include "ime_core/user_model/exact_rational.h"

namespace tavn {

inline constexpr const char* kOutsideBinary64 = "exact weight rounds outside binary64";

// numerator / denominator with a positive denominator, in lowest terms or not; "exact weight
// rounds outside binary64" when the result would not be finite. Zero gives +0.0; a value that
// rounds to zero keeps its sign.
Result<double> round_to_binary64(const mpz_class& numerator, const mpz_class& denominator);
Result<double> round_to_binary64(const Rat& x);

}  // namespace tavn
