#pragma once
// Probabilities of long continuations underflow binary64, so prediction carries every mass as an
// interval of scaled numbers: a binary64 significand in [1, 2) with its own signed 64-bit binary
// exponent. Lower ends round down and upper ends round up, so the true value always lies inside.
//
// Broken invariants (inverted endpoints, a significand or exponent out of range, a zero divisor)
// come back as failures carrying their fault text: no operation ends the process. A status is
// built only on a failure path, so the operations never allocate when they succeed.
#include <compare>
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_status.h"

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

// Zero below everything; otherwise by exponent, then by significand.
std::strong_ordering compare_scaled(ScaledNumber a, ScaledNumber b);

PredictionResult<ScaledNumber> scaled_add(ScaledNumber x, ScaledNumber y, Rounding rounding);
PredictionResult<ScaledNumber> scaled_mul(ScaledNumber x, ScaledNumber y, Rounding rounding);
// Fails when y is zero.
PredictionResult<ScaledNumber> scaled_div(ScaledNumber x, ScaledNumber y, Rounding rounding);
// max(x - y, 0).
PredictionResult<ScaledNumber> scaled_sub_saturating(ScaledNumber x, ScaledNumber y, Rounding rounding);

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

// Fails with the fault text when the interval is ill-formed or a significand is not one of a
// scaled number (outside [1, 2) and not +0.0).
PredictionResult<void> check_scaled_interval(const ScaledInterval& a);

PredictionResult<ScaledInterval> interval_add(const ScaledInterval& a, const ScaledInterval& b);
PredictionResult<ScaledInterval> interval_mul(const ScaledInterval& a, const ScaledInterval& b);
// Fails with "numerically_unproven: denominator lower bound is zero" when b.lo is zero.
PredictionResult<ScaledInterval> interval_div(const ScaledInterval& numerator, const ScaledInterval& denominator);
// [a.lo - b.hi rounded down, a.hi - b.lo rounded up], each clamped at zero.
PredictionResult<ScaledInterval> interval_sub_saturating(const ScaledInterval& a, const ScaledInterval& b);

// The tightest interval of scaled numbers holding n.
ScaledInterval integer_interval(std::uint64_t n);
PredictionResult<ScaledInterval> integer_ratio(std::uint64_t n, std::uint64_t d);
PredictionResult<ScaledInterval> scale_interval_by_count(const ScaledInterval& a, std::uint64_t n);

// factor x (mass / total), and that scaled by n: the same endpoints, and the same failure, as
// interval_div, interval_mul and scale_interval_by_count called one after the other, without a
// result built between them (the fan-out bundles work it out for every listed character).
struct ScaledShare {
  ScaledInterval share;
  ScaledInterval scaled;
};
PredictionResult<ScaledShare> interval_scaled_share(const ScaledInterval& factor, const ScaledInterval& mass,
                                                    const ScaledInterval& total, std::uint64_t n);

// The same operations for the search, which fail with "cancelled" when the flag is set before or
// after the computation (a value computed meanwhile is dropped).
PredictionResult<ScaledInterval> interval_add_cancellable(const ScaledInterval& a, const ScaledInterval& b,
                                                          const CancelFlag* cancel);
PredictionResult<ScaledInterval> interval_mul_cancellable(const ScaledInterval& a, const ScaledInterval& b,
                                                          const CancelFlag* cancel);
PredictionResult<ScaledInterval> integer_ratio_cancellable(std::uint64_t n, std::uint64_t d, const CancelFlag* cancel);
// sum + a x b: the product rounded as interval_mul rounds it, then added as interval_add adds, so
// the result is the two steps' bit for bit; with one status and one pair of cancel tests. sum is
// left unchanged on a failure.
PredictionResult<void> interval_add_product_cancellable(ScaledInterval& sum, const ScaledInterval& a,
                                                        const ScaledInterval& b, const CancelFlag* cancel);

}  // namespace tavn
