// SPDX-License-Identifier: Apache-2.0
#pragma once
// Probabilities of long continuations underflow binary64, so prediction carries every mass as an
// interval of scaled numbers (scaled_number.h): a binary64 significand in [1, 2) with its own
// signed 64-bit binary exponent. Lower ends round down and upper ends round up, so the true value
// always lies inside.
//
// Broken invariants (inverted endpoints, a significand or exponent out of range, a zero divisor)
// come back as failures carrying their fault text: no operation ends the process. A status is
// built only on a failure path, so the operations never allocate when they succeed.
//
// The operations the kernels call in their loops are inline: their common path
// (scaled_fast_path.h) makes no call, and anything off it goes to the out-of-line step-by-step
// forms in scaled_steps, which name the fault.
#include <compare>
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_fast_path.h"
#include "ime_core/zh_prediction/scaled_number.h"

namespace tavn {

// Zero below everything; otherwise by exponent, then by significand. Inline: the search's queue
// and bundles order by it in their innermost loops.
inline std::strong_ordering compare_scaled(ScaledNumber a, ScaledNumber b) {
  if (a.is_zero() || b.is_zero()) return !a.is_zero() <=> !b.is_zero();
  if (a.exponent != b.exponent) return a.exponent <=> b.exponent;
  if (a.significand < b.significand) return std::strong_ordering::less;
  if (b.significand < a.significand) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

PredictionResult<ScaledNumber> scaled_add(ScaledNumber x, ScaledNumber y, Rounding rounding);
PredictionResult<ScaledNumber> scaled_mul(ScaledNumber x, ScaledNumber y, Rounding rounding);
// Fails when y is zero.
PredictionResult<ScaledNumber> scaled_div(ScaledNumber x, ScaledNumber y, Rounding rounding);
// max(x - y, 0).
PredictionResult<ScaledNumber> scaled_sub_saturating(ScaledNumber x, ScaledNumber y, Rounding rounding);

// The step-by-step forms: every operand checked in turn, every end computed in turn, the first
// fault reported. The inline operations below call them only off their common path, so they are
// cold: the callers' paths into them are laid out apart from the common ones.
namespace scaled_steps {
[[gnu::cold]] PredictionResult<void> check_scaled_interval(const ScaledInterval& a);
[[gnu::cold]] PredictionResult<ScaledInterval> interval_add(const ScaledInterval& a, const ScaledInterval& b);
[[gnu::cold]] PredictionResult<ScaledInterval> interval_mul(const ScaledInterval& a, const ScaledInterval& b);
[[gnu::cold]] PredictionResult<ScaledInterval> integer_ratio(std::uint64_t n, std::uint64_t d);
[[gnu::cold]] PredictionResult<ScaledShare> interval_scaled_share(const ScaledInterval& factor,
                                                                  const ScaledInterval& mass,
                                                                  const ScaledInterval& total, std::uint64_t n);
// sum + a x b with its fault, sum unchanged; no cancel test.
[[gnu::cold]] PredictionResult<void> interval_add_product(ScaledInterval& sum, const ScaledInterval& a,
                                                        const ScaledInterval& b);
// The cancellable forms' second test, applied to a result computed step by step.
[[gnu::cold]] PredictionResult<ScaledInterval> tested_after(PredictionResult<ScaledInterval> result,
                                                           const CancelFlag* cancel);
[[gnu::cold]] std::unexpected<PredictionStatus> cancelled();
}  // namespace scaled_steps

// Fails with the fault text when the interval is ill-formed or a significand is not one of a
// scaled number (outside [1, 2) and not +0.0).
[[gnu::always_inline]] inline PredictionResult<void> check_scaled_interval(const ScaledInterval& a) {
  if (scaled_fast::well_formed(a)) [[likely]]
    return {};
  return scaled_steps::check_scaled_interval(a);
}

[[gnu::always_inline]] inline PredictionResult<ScaledInterval> interval_add(const ScaledInterval& a,
                                                                            const ScaledInterval& b) {
  ScaledInterval out;
  if (scaled_fast::interval_sum(a, b, out)) [[likely]]
    return out;
  return scaled_steps::interval_add(a, b);
}

[[gnu::always_inline]] inline PredictionResult<ScaledInterval> interval_mul(const ScaledInterval& a,
                                                                            const ScaledInterval& b) {
  ScaledInterval out;
  if (scaled_fast::interval_product(a, b, out)) [[likely]]
    return out;
  return scaled_steps::interval_mul(a, b);
}

// Fails with "numerically_unproven: denominator lower bound is zero" when b.lo is zero.
PredictionResult<ScaledInterval> interval_div(const ScaledInterval& numerator, const ScaledInterval& denominator);
// [a.lo - b.hi rounded down, a.hi - b.lo rounded up], each clamped at zero.
PredictionResult<ScaledInterval> interval_sub_saturating(const ScaledInterval& a, const ScaledInterval& b);

// The tightest interval of scaled numbers holding n.
inline ScaledInterval integer_interval(std::uint64_t n) { return scaled_fast::count_enclosure(n); }

[[gnu::always_inline]] inline PredictionResult<ScaledInterval> integer_ratio(std::uint64_t n, std::uint64_t d) {
  if ((n == 0) & (d != 0)) return ScaledInterval::zero();
  ScaledInterval out;
  if (scaled_fast::count_ratio(n, d, out)) [[likely]]
    return out;
  return scaled_steps::integer_ratio(n, d);
}

PredictionResult<ScaledInterval> scale_interval_by_count(const ScaledInterval& a, std::uint64_t n);

// factor x (mass / total), and that scaled by n: the same endpoints, and the same failure, as
// interval_div, interval_mul and scale_interval_by_count called one after the other, without a
// result built between them (the fan-out bundles work it out for every listed character).
[[gnu::always_inline]] inline PredictionResult<ScaledShare> interval_scaled_share(const ScaledInterval& factor,
                                                                                  const ScaledInterval& mass,
                                                                                  const ScaledInterval& total,
                                                                                  std::uint64_t n) {
  ScaledShare out;
  if (scaled_fast::scaled_share(factor, mass, total, n, out)) [[likely]]
    return out;
  return scaled_steps::interval_scaled_share(factor, mass, total, n);
}

// The same operations for the search, which fail with "cancelled" when the flag is set before or
// after the computation (a value computed meanwhile is dropped).
[[gnu::always_inline]] inline PredictionResult<ScaledInterval> interval_add_cancellable(const ScaledInterval& a,
                                                                                        const ScaledInterval& b,
                                                                                        const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  ScaledInterval out;
  if (!scaled_fast::interval_sum(a, b, out)) [[unlikely]] {
    return scaled_steps::tested_after(scaled_steps::interval_add(a, b), cancel);
  }
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  return out;
}

[[gnu::always_inline]] inline PredictionResult<ScaledInterval> interval_mul_cancellable(const ScaledInterval& a,
                                                                                        const ScaledInterval& b,
                                                                                        const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  ScaledInterval out;
  if (!scaled_fast::interval_product(a, b, out)) [[unlikely]] {
    return scaled_steps::tested_after(scaled_steps::interval_mul(a, b), cancel);
  }
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  return out;
}

[[gnu::always_inline]] inline PredictionResult<ScaledInterval> integer_ratio_cancellable(std::uint64_t n,
                                                                                         std::uint64_t d,
                                                                                         const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  ScaledInterval out;
  if ((n == 0) & (d != 0)) {
    out = ScaledInterval::zero();
  } else if (!scaled_fast::count_ratio(n, d, out)) [[unlikely]] {
    return scaled_steps::tested_after(scaled_steps::integer_ratio(n, d), cancel);
  }
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  return out;
}

// sum + a x b: the product rounded as interval_mul rounds it, then added as interval_add adds, so
// the result is the two steps' bit for bit; with one status and one pair of cancel tests. sum is
// left unchanged on a failure, and a fault is reported before the second cancel test.
[[gnu::always_inline]] inline PredictionResult<void> interval_add_product_cancellable(ScaledInterval& sum,
                                                                                      const ScaledInterval& a,
                                                                                      const ScaledInterval& b,
                                                                                      const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  ScaledInterval total;
  if (!scaled_fast::interval_product_sum(sum, a, b, total)) [[unlikely]] {
    ScaledInterval stepped = sum;
    if (auto done = scaled_steps::interval_add_product(stepped, a, b); !done) return done;
    total = stepped;
  }
  if (is_cancelled(cancel)) return scaled_steps::cancelled();
  sum = total;
  return {};
}

}  // namespace tavn
