// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_fraction.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavn {

namespace {

// Does exact arithmetic and comparison on fractions of GMP integers, with the big-number steps run
// against the caller's bit budget and cancel flag. Results stay in lowest terms as long as the
// inputs are: a product cancels common factors before it multiplies, while a sum is reduced at the
// end by exact_fraction_new. The first helper that fails ends the operation, and its error is
// passed on. The in-place forms build a temporary and replace their target only on success.
// Comparisons try equality, zero and bit lengths before they pay for large products.
PredictionResult<ExactFraction> zero_fraction(const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  return ExactFraction{};
}

// GMP's cmp promises only the sign of its result, not -1 or 1, so the order is taken from the
// sign.
std::strong_ordering compare(const mpz_class& x, const mpz_class& y) {
  const int sign = cmp(x, y);
  if (sign < 0) return std::strong_ordering::less;
  if (sign > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

// A last look at the flag, so that a cancel raised during the final products is reported instead
// of the order they gave.
PredictionResult<std::strong_ordering> finish(std::strong_ordering order, const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  return order;
}

}  // namespace

// Reduces by the greatest common divisor: 6/4 has divisor 2 and becomes 3/2.
PredictionResult<ExactFraction> exact_fraction_new(mpz_class numerator, mpz_class denominator, ExactBitBudget& budget,
                                                   const CancelFlag* cancel) {
  // The wider operand sets the charge: for 5/16 the bit lengths are 3 and 5, so 5 is charged.
  const std::uint64_t bits = std::max(exact_bit_length(numerator), exact_bit_length(denominator));
  if (auto charged = charge_exact_bit_count(bits, budget, cancel); !charged) return std::unexpected(charged.error());
  // Tested before the numerator, so 0/0 is an error and not zero.
  if (sgn(denominator) == 0) return prediction_fail("exact_zero_denominator");
  // 0/7 loses its 7 here: a zero takes the default form whatever its denominator was, without a
  // gcd or a division.
  if (sgn(numerator) == 0) return zero_fraction(cancel);
  auto divisor = exact_gcd(numerator, denominator, budget, cancel);
  if (!divisor) return std::unexpected(divisor.error());
  auto reduced_numerator = exact_div(numerator, *divisor, budget, cancel);
  if (!reduced_numerator) return std::unexpected(reduced_numerator.error());
  auto reduced_denominator = exact_div(denominator, *divisor, budget, cancel);
  if (!reduced_denominator) return std::unexpected(reduced_denominator.error());
  return ExactFraction{std::move(*reduced_numerator), std::move(*reduced_denominator)};
}

// Needs reduced inputs. For 2/3 * 9/4, g1 = gcd(2, 4) = 2 and g2 = gcd(9, 3) = 3, which leaves 1 *
// 3 over 1 * 2, or 3/2. Cancelling first also keeps the multiplied integers small, where 18/12
// would have to be built and then reduced.
PredictionResult<ExactFraction> exact_fraction_mul(const ExactFraction& a, const ExactFraction& b,
                                                   ExactBitBudget& budget, const CancelFlag* cancel) {
  count_saturating(budget.fraction_operations);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const mpz_class& p = a.numerator;
  const mpz_class& q = a.denominator;
  const mpz_class& r = b.numerator;
  const mpz_class& s = b.denominator;
  if (sgn(p) == 0 || sgn(r) == 0) return zero_fraction(cancel);
  // Both inputs are reduced, so cancelling p against s and r against q leaves a reduced product.
  auto g1 = exact_gcd(p, s, budget, cancel);
  if (!g1) return std::unexpected(g1.error());
  auto g2 = exact_gcd(r, q, budget, cancel);
  if (!g2) return std::unexpected(g2.error());
  auto p_reduced = exact_div(p, *g1, budget, cancel);
  if (!p_reduced) return std::unexpected(p_reduced.error());
  auto r_reduced = exact_div(r, *g2, budget, cancel);
  if (!r_reduced) return std::unexpected(r_reduced.error());
  auto q_reduced = exact_div(q, *g2, budget, cancel);
  if (!q_reduced) return std::unexpected(q_reduced.error());
  auto s_reduced = exact_div(s, *g1, budget, cancel);
  if (!s_reduced) return std::unexpected(s_reduced.error());
  auto numerator = exact_mul(*p_reduced, *r_reduced, budget, cancel);
  if (!numerator) return std::unexpected(numerator.error());
  auto denominator = exact_mul(*q_reduced, *s_reduced, budget, cancel);
  if (!denominator) return std::unexpected(denominator.error());
  return ExactFraction{std::move(*numerator), std::move(*denominator)};
}

PredictionResult<ExactFraction> exact_fraction_add(const ExactFraction& a, const ExactFraction& b,
                                                   ExactBitBudget& budget, const CancelFlag* cancel) {
  count_saturating(budget.fraction_operations);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const mpz_class& p = a.numerator;
  const mpz_class& q = a.denominator;
  const mpz_class& r = b.numerator;
  const mpz_class& s = b.denominator;
  // Copies go through exact_clone, so that they too see the budget and the cancel flag.
  const auto copy = [&](const ExactFraction& f) -> PredictionResult<ExactFraction> {
    auto numerator = exact_clone(f.numerator, budget, cancel);
    if (!numerator) return std::unexpected(numerator.error());
    auto denominator = exact_clone(f.denominator, budget, cancel);
    if (!denominator) return std::unexpected(denominator.error());
    return ExactFraction{std::move(*numerator), std::move(*denominator)};
  };
  // With one side zero the sum is the other side, already reduced; two zeros give a copy of b.
  if (sgn(p) == 0) return copy(b);
  if (sgn(r) == 0) return copy(a);
  // Scales over the least common denominator instead of q * s. For 1/6 + 1/4, g is 2, the reduced
  // denominators are 3 and 2, the numerator is 1 * 2 + 1 * 3 = 5 and the denominator 3 * 4 = 12.
  auto g = exact_gcd(q, s, budget, cancel);
  if (!g) return std::unexpected(g.error());
  auto q_reduced = exact_div(q, *g, budget, cancel);
  if (!q_reduced) return std::unexpected(q_reduced.error());
  auto s_reduced = exact_div(s, *g, budget, cancel);
  if (!s_reduced) return std::unexpected(s_reduced.error());
  auto left = exact_mul(p, *s_reduced, budget, cancel);
  if (!left) return std::unexpected(left.error());
  auto right = exact_mul(r, *q_reduced, budget, cancel);
  if (!right) return std::unexpected(right.error());
  auto numerator = exact_add(*left, *right, budget, cancel);
  if (!numerator) return std::unexpected(numerator.error());
  auto denominator = exact_mul(*q_reduced, s, budget, cancel);
  if (!denominator) return std::unexpected(denominator.error());
  // The sum can still share a factor with its denominator: 1/6 + 1/3 arrives here as 3/6 and has
  // to become 1/2, since exact_fraction_mul counts on reduced inputs.
  return exact_fraction_new(std::move(*numerator), std::move(*denominator), budget, cancel);
}

// The sum is complete before target is assigned, so a failure leaves target as it was, and addend
// may be target itself.
PredictionResult<void> exact_fraction_add_to(ExactFraction& target, const ExactFraction& addend,
                                             ExactBitBudget& budget, const CancelFlag* cancel) {
  auto sum = exact_fraction_add(target, addend, budget, cancel);
  if (!sum) return std::unexpected(std::move(sum.error()));
  target = std::move(*sum);
  return {};
}

PredictionResult<void> exact_fraction_scale(ExactFraction& target, const ExactFraction& factor,
                                            ExactBitBudget& budget, const CancelFlag* cancel) {
  auto product = exact_fraction_mul(factor, target, budget, cancel);
  if (!product) return std::unexpected(std::move(product.error()));
  target = std::move(*product);
  return {};
}

// Cross-multiplies, which keeps the order only for positive denominators: 3/4 against 5/7 compares
// 21 with 20 and gives greater.
PredictionResult<std::strong_ordering> exact_fraction_cmp(const ExactFraction& a, const ExactFraction& b,
                                                          ExactBitBudget& budget, const CancelFlag* cancel) {
  count_saturating(budget.comparisons);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  // Identical parts settle equality without a product; equal values written differently would
  // still come out equal below.
  if (a.numerator == b.numerator && a.denominator == b.denominator) {
    return finish(std::strong_ordering::equal, cancel);
  }
  auto left = exact_mul(a.numerator, b.denominator, budget, cancel);
  if (!left) return std::unexpected(left.error());
  auto right = exact_mul(b.numerator, a.denominator, budget, cancel);
  if (!right) return std::unexpected(right.error());
  return finish(compare(*left, *right), cancel);
}

// Orders a against v = significand * 2^exponent. The code needs a to be non-negative and a nonzero
// significand to lie in [1, 2), because it reads only the 52 fraction bits of the double and takes
// the scale from exponent alone.
PredictionResult<std::strong_ordering> exact_fraction_cmp_scaled(const ExactFraction& a, double significand,
                                                                 std::int64_t exponent, ExactBitBudget& budget,
                                                                 const CancelFlag* cancel) {
  count_saturating(budget.comparisons);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const mpz_class& p = a.numerator;
  const mpz_class& q = a.denominator;
  const std::uint64_t significand_bits = std::bit_cast<std::uint64_t>(significand);
  // Only +0.0 has an all-zero bit pattern, and against it a non-negative a is either greater or
  // equal.
  if (significand_bits == 0) return finish(sgn(p) != 0 ? std::strong_ordering::greater : std::strong_ordering::equal, cancel);
  if (sgn(p) == 0) return finish(std::strong_ordering::less, cancel);

  // 2^(D-1) < a < 2^(D+1) and 2^e <= v < 2^(e+1) settle all but two exponents without products.
  const __int128 d = static_cast<__int128>(exact_bit_length(p)) - static_cast<__int128>(exact_bit_length(q));
  // Signed 128-bit values let a difference of two unsigned lengths go negative and keep d - 2 from
  // overflowing.
  const __int128 e = exponent;
  // Here d + 1 <= e, so a < 2^(d+1) <= 2^e <= v.
  if (d < e) return finish(std::strong_ordering::less, cancel);
  // Here d - 1 >= e + 1, so a > 2^(d-1) >= 2^(e+1) > v. Only d = e and d = e + 1 go on to the
  // products.
  if (d - 2 >= e) return finish(std::strong_ordering::greater, cancel);

  // v = M * 2^(e-52) with M the 53-bit integer significand; compare p * 2^(52-e) with q * M.
  constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
  // Puts back the leading one that a double leaves implicit: 1.5 becomes 3 * 2^51.
  const mpz_class m(static_cast<unsigned long>((significand_bits & kFractionMask) | (std::uint64_t{1} << 52)));
  auto right = exact_mul(q, m, budget, cancel);
  if (!right) return std::unexpected(right.error());
  auto left = exact_clone(p, budget, cancel);
  if (!left) return std::unexpected(left.error());
  // Shifts whichever side makes the shift count non-negative, so both stay integers. For a = 3/4
  // and v = 1.5 * 2^-1, right is 4 * 3 * 2^51 and left is 3 shifted by 53, both 3 * 2^53, hence
  // equal.
  if (e < 52) {
    left = exact_shl(*left, static_cast<std::uint64_t>(52 - e), budget, cancel);
    if (!left) return std::unexpected(left.error());
  } else {
    right = exact_shl(*right, static_cast<std::uint64_t>(e - 52), budget, cancel);
    if (!right) return std::unexpected(right.error());
  }
  return finish(compare(*left, *right), cancel);
}

}  // namespace tavn
