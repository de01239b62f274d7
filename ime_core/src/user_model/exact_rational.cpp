#include "ime_core/user_model/exact_rational.h"

namespace tavn {

std::optional<Rat> Rat::make(mpz_class numerator, mpz_class denominator) {
  if (sgn(denominator) == 0) return std::nullopt;
  if (sgn(denominator) < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  return Rat(std::move(numerator), std::move(denominator));
}

namespace {

std::strong_ordering order_of(int c) {
  if (c < 0) return std::strong_ordering::less;
  if (c > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

}  // namespace

std::strong_ordering exact_value_cmp(const Rat& x, const Rat& y) {
  int sx = sgn(x.numerator());
  int sy = sgn(y.numerator());
  if (sx != sy) return order_of(sx - sy);
  if (sx == 0) return std::strong_ordering::equal;
  // Same sign: with equal (positive) denominators the numerators decide, else the cross products.
  if (cmp(x.denominator(), y.denominator()) == 0) return order_of(cmp(x.numerator(), y.numerator()));
  mpz_class left = x.numerator() * y.denominator();
  mpz_class right = y.numerator() * x.denominator();
  return order_of(cmp(left, right));
}

}  // namespace tavn
