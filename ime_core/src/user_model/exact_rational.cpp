// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/exact_rational.h"

#include <cassert>

namespace tavn {

// The checked way in for untrimmed parts: a zero denominator gives nullopt, anything else is
// reduced. For example make(2, -4) gives -1/2.
std::optional<Rat> Rat::make(mpz_class numerator, mpz_class denominator) {
  if (sgn(denominator) == 0) return std::nullopt;
  return rat_normalize(std::move(numerator), std::move(denominator));
}

Rat rat_zero() { return Rat(); }
Rat rat_one() { return Rat(mpq_class(1)); }

// The denominator must be nonzero here; make() tests that before calling.
Rat rat_normalize(mpz_class numerator, mpz_class denominator) {
  assert(sgn(denominator) != 0);
  mpq_class value;
  value.get_num() = std::move(numerator);
  value.get_den() = std::move(denominator);
  // Brings the fraction to lowest terms with a positive denominator. GMP's rational arithmetic
  // expects that form, and exact_value_cmp needs the positive sign for its cross products.
  value.canonicalize();
  return Rat(std::move(value));
}

Rat rat_from_int(std::int64_t k) {
  // The GMP calls in this code take long, so the casts from int64_t keep the value only where both
  // have the same size.
  static_assert(sizeof(long) == sizeof(std::int64_t));
  return Rat(mpq_class(static_cast<long>(k)));
}

// A zero operand returns early without arithmetic; 0 - y has to become -y, not y. Otherwise GMP
// adds two reduced fractions and delivers a reduced one, so no canonicalize is needed.
Rat rat_add_sub(const Rat& x, const Rat& y, bool subtract) {
  if (y.is_zero()) return x;
  if (x.is_zero()) return subtract ? rat_neg(y) : y;
  mpq_class sum;
  if (subtract) {
    mpq_sub(sum.get_mpq_t(), x.value().get_mpq_t(), y.value().get_mpq_t());
  } else {
    mpq_add(sum.get_mpq_t(), x.value().get_mpq_t(), y.value().get_mpq_t());
  }
  return Rat(std::move(sum));
}

Rat rat_mul(const Rat& x, const Rat& y) {
  if (x.is_zero() || y.is_zero()) return Rat();
  mpq_class product;
  mpq_mul(product.get_mpq_t(), x.value().get_mpq_t(), y.value().get_mpq_t());
  return Rat(std::move(product));
}

// Multiplies by an integer with only one small gcd, relying on x being in lowest terms. The
// shortcuts for 0, 1, -1 and whole x avoid even that.
Rat rat_mul_int(const Rat& x, std::int64_t k) {
  if (k == 0 || x.is_zero()) return Rat();
  if (k == 1) return x;
  if (k == -1) return rat_neg(x);
  mpq_class product;
  if (x.denominator() == 1) {
    mpz_mul_si(product.get_num_mpz_t(), x.numerator().get_mpz_t(), static_cast<long>(k));
    return Rat(std::move(product));
  }
  // Cancel k against the denominator first so that the result needs no further reduction.
  mpz_class magnitude;
  mpz_set_si(magnitude.get_mpz_t(), static_cast<long>(k));
  // For 5/6 * 4 the gcd of 4 and 6 is 2, so the result is 5 * 2 over 6 / 2, or 10/3. The
  // multiplier keeps its sign throughout, while the gcd is positive, so the denominator stays
  // positive.
  mpz_class g = gcd(magnitude, x.denominator());
  if (g == 1) {
    mpz_mul_si(product.get_num_mpz_t(), x.numerator().get_mpz_t(), static_cast<long>(k));
    product.get_den() = x.denominator();
  } else {
    mpz_divexact(magnitude.get_mpz_t(), magnitude.get_mpz_t(), g.get_mpz_t());
    product.get_num() = x.numerator() * magnitude;
    mpz_divexact(product.get_den_mpz_t(), x.denominator().get_mpz_t(), g.get_mpz_t());
  }
  return Rat(std::move(product));
}

// y must be nonzero. Unlike make(), this function has no error result for a zero divisor, so
// callers test first.
Rat rat_div(const Rat& x, const Rat& y) {
  assert(!y.is_zero());
  if (x.is_zero()) return Rat();
  mpq_class quotient;
  mpq_div(quotient.get_mpq_t(), x.value().get_mpq_t(), y.value().get_mpq_t());
  return Rat(std::move(quotient));
}

Rat rat_neg(const Rat& x) { return Rat(mpq_class(-x.value())); }

namespace {

// GMP comparisons promise only the sign of their result, not -1 or 1, so the sign alone is mapped.
std::strong_ordering order_of(int c) {
  if (c < 0) return std::strong_ordering::less;
  if (c > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

}  // namespace

std::strong_ordering exact_value_cmp(const Rat& x, const Rat& y) {
  int sx = sgn(x.numerator());
  int sy = sgn(y.numerator());
  // Different signs settle the order without any big multiplication.
  if (sx != sy) return order_of(sx - sy);
  if (sx == 0) return std::strong_ordering::equal;
  // Same sign: with equal (positive) denominators the numerators decide, else the cross products.
  if (cmp(x.denominator(), y.denominator()) == 0) return order_of(cmp(x.numerator(), y.numerator()));
  // Cross multiplying keeps the order because both denominators are positive. For 1/3 against 2/5
  // it compares 5 with 6 and gives less.
  mpz_class left = x.numerator() * y.denominator();
  mpz_class right = y.numerator() * x.denominator();
  return order_of(cmp(left, right));
}

// Compares the first length entries only; both vectors must have at least that many, and entries
// after them are ignored.
bool rat_vectors_equal(const std::vector<Rat>& x, const std::vector<Rat>& y, std::size_t length) {
  assert(x.size() >= length && y.size() >= length);
  for (std::size_t i = 0; i < length; ++i) {
    if (!(x[i] == y[i])) return false;
  }
  return true;
}

// Keeps the nonzero coefficients in ascending coordinate order, which the merge in normal_dot
// depends on. (0, 3, 0, -2) becomes the entries (1, 3) and (3, -2).
SparseNormal sparse_normal(const std::vector<std::int64_t>& a) {
  SparseNormal row;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != 0) row.push_back(NormalEntry{i, a[i]});
  }
  return row;
}

Rat sparse_dot(const SparseNormal& row, const std::vector<Rat>& x) {
  mpq_class sum;
  mpq_class term;
  for (const NormalEntry& entry : row) {
    assert(entry.coordinate < x.size());
    const Rat& value = x[entry.coordinate];
    if (value.is_zero()) continue;
    mpz_mul_si(term.get_num_mpz_t(), value.numerator().get_mpz_t(), static_cast<long>(entry.coefficient));
    term.get_den() = value.denominator();
    // The coefficient may share a factor with the denominator, as in 2 * 1/4 = 2/4, and the
    // addition below expects reduced operands. term is reused between turns, so both of its parts
    // are set each time.
    term.canonicalize();
    sum += term;
  }
  return Rat(std::move(sum));
}

// Walks both rows like a merge and multiplies where the coordinates meet, so both must be sorted
// by coordinate without repeats. Overflow is tested at each step: a partial sum out of range fails
// even if later terms would bring it back.
Result<std::int64_t> normal_dot(const SparseNormal& left, const SparseNormal& right) {
  std::int64_t sum = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < left.size() && j < right.size()) {
    if (left[i].coordinate < right[j].coordinate) {
      ++i;
    } else if (right[j].coordinate < left[i].coordinate) {
      ++j;
    } else {
      std::int64_t product = 0;
      if (__builtin_mul_overflow(left[i].coefficient, right[j].coefficient, &product)) {
        return fail("normal product overflow");
      }
      if (__builtin_add_overflow(sum, product, &sum)) return fail("normal sum overflow");
      ++i;
      ++j;
    }
  }
  return sum;
}

}  // namespace tavn
