// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/exact_rational.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

// Checks exact fractions built on big integers: comparison, reduction to a normal form,
// arithmetic, and dot products with sparse integer rows. The first tests build operands with rat()
// and compare by value. The later ones use q() and compare the text of numerator and denominator,
// so the form of a result counts as well as its value. Both helpers unwrap Rat::make directly and
// therefore need a nonzero denominator. The last test leaves fractions for 64-bit integer rows,
// where overflow is reported as an error.
Rat rat(const char* numerator, const char* denominator) {
  return Rat::make(mpz_class(numerator), mpz_class(denominator)).value();
}

TEST(ExactRational, OrdersValuesExactly) {
  struct Case {
    Rat x;
    Rat y;
    std::strong_ordering order;
  };
  // The last pair is (2^128 + 1)/(2^256 + 1) against 2^128/2^256. The cross products are 2^384 +
  // 2^256 and 2^384 + 2^128, so the first is greater, although both fractions would round to the
  // same double.
  const Case cases[] = {
      {rat("-5", "7"), rat("0", "1"), std::strong_ordering::less},
      {rat("0", "1"), rat("0", "5"), std::strong_ordering::equal},
      {rat("1", "3"), rat("1", "2"), std::strong_ordering::less},
      {rat("-1", "3"), rat("-1", "2"), std::strong_ordering::greater},
      {rat("2", "4"), rat("1", "2"), std::strong_ordering::equal},
      {rat("1", "-2"), rat("-1", "2"), std::strong_ordering::equal},
      // Equal denominators: numerators of different sizes, negative ones reversed.
      {rat("18446744073709551616", "3"), rat("5", "3"), std::strong_ordering::greater},
      {rat("-18446744073709551616", "3"), rat("-5", "3"), std::strong_ordering::less},
      // Products far beyond four 64-bit limbs differing in the last unit.
      {rat("340282366920938463463374607431768211457", "115792089237316195423570985008687907853269984665640564039457584007913129639937"),
       rat("340282366920938463463374607431768211456", "115792089237316195423570985008687907853269984665640564039457584007913129639936"),
       std::strong_ordering::greater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exact_value_cmp(c.x, c.y), c.order) << c.x.numerator().get_str() << "/" << c.x.denominator().get_str();
    // Comparing 0 with an ordering reverses it, so less becomes greater and equal stays equal.
    // Swapping the operands has to give exactly that.
    EXPECT_EQ(exact_value_cmp(c.y, c.x), 0 <=> (c.order <=> 0));
  }
}

TEST(ExactRational, KeepsTheDenominatorPositiveAndRefusesZero) {
  // A zero denominator comes back as an empty result that the caller has to check, so no Rat with
  // denominator 0 is made.
  EXPECT_FALSE(Rat::make(1, 0).has_value());
  Rat r = rat("3", "-4");
  EXPECT_EQ(r.numerator(), -3);
  EXPECT_EQ(r.denominator(), 4);
}

}  // namespace
}  // namespace tavn

namespace tavn {
namespace {

// The default denominator makes q("5") the integer 5/1, which keeps the integer operands in the
// tables short.
Rat q(const char* numerator, const char* denominator = "1") {
  return Rat::make(mpz_class(numerator), mpz_class(denominator)).value();
}

// Prints the stored parts without reducing them. A result left as 2/4 or 1/-2 therefore fails the
// text comparison, although it would pass a comparison by value.
std::string text(const Rat& r) { return r.numerator().get_str() + "/" + r.denominator().get_str(); }

TEST(ExactRational, NormalisesToOneForm) {
  struct Case {
    const char* n;
    const char* d;
    const char* expected;
  };
  // In normal form the two parts share no factor, the denominator is positive and zero is 0/1. For
  // 6/-4, dividing by 2 and moving the sign gives -3/2. The last row is 2^128 over -2^64, which
  // reduces to -2^64 over 1.
  const Case cases[] = {
      {"6", "-4", "-3/2"},   {"0", "-5", "0/1"},  {"-7", "1", "-7/1"}, {"1", "-9", "-1/9"},
      {"12", "4", "3/1"},    {"-12", "-18", "2/3"},
      {"340282366920938463463374607431768211456", "-18446744073709551616", "-18446744073709551616/1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(rat_normalize(mpz_class(c.n), mpz_class(c.d))), c.expected) << c.n << "/" << c.d;
  }
  EXPECT_EQ(text(rat_zero()), "0/1");
  EXPECT_EQ(text(rat_one()), "1/1");
  EXPECT_EQ(text(rat_from_int(INT64_MIN)), "-9223372036854775808/1");
  EXPECT_EQ(text(rat_from_int(INT64_MAX)), "9223372036854775807/1");
}

TEST(ExactRational, ArithmeticGivesTheNormalForm) {
  enum Op { Add, Sub, Mul, Div };
  struct Case {
    Op op;
    Rat x;
    Rat y;
    const char* expected;
  };
  // In the first row even the least common denominator is not enough: 5/30 + 3/30 = 8/30 still has
  // to be reduced by 2 to 4/15. The rows with 0, 1, -1 and integers check that special operands
  // end in the same normal form as the general case.
  const Case cases[] = {
      {Add, q("1", "6"), q("1", "10"), "4/15"},  // common factor, reduced at the end
      {Sub, q("1", "2"), q("1", "2"), "0/1"},
      {Add, q("1", "3"), q("1", "6"), "1/2"},
      {Add, q("1", "2"), q("1", "3"), "5/6"},    // coprime denominators
      {Add, q("0"), q("-2", "3"), "-2/3"},
      {Sub, q("0"), q("-2", "3"), "2/3"},
      {Sub, q("-2", "3"), q("0"), "-2/3"},
      {Add, q("5"), q("1", "4"), "21/4"},        // one integer operand
      {Sub, q("1", "4"), q("5"), "-19/4"},
      {Add, q("3", "4"), q("1", "4"), "1/1"},    // equal denominators reducing to an integer
      {Sub, q("3", "8"), q("3", "8"), "0/1"},
      {Mul, q("2", "3"), q("9", "4"), "3/2"},
      {Mul, q("-1"), q("5", "7"), "-5/7"},
      {Mul, q("5", "7"), q("1"), "5/7"},
      {Mul, q("0"), q("5", "7"), "0/1"},
      {Mul, q("-3"), q("4"), "-12/1"},
      {Div, q("3", "4"), q("-9", "8"), "-2/3"},  // the sign moves to the numerator
      {Div, q("0"), q("-9", "8"), "0/1"},
      {Div, q("5", "7"), q("-1"), "-5/7"},
      {Div, q("-6"), q("-4"), "3/2"},
  };
  for (const Case& c : cases) {
    Rat result;
    switch (c.op) {
      case Add: result = rat_add_sub(c.x, c.y, false); break;
      // The flag selects subtraction, the second operand being taken away from the first, so the
      // order of operands matters here.
      case Sub: result = rat_add_sub(c.x, c.y, true); break;
      case Mul: result = rat_mul(c.x, c.y); break;
      case Div: result = rat_div(c.x, c.y); break;
    }
    EXPECT_EQ(text(result), c.expected) << text(c.x) << " op " << c.op << " " << text(c.y);
  }
  // Operands are left as they were.
  Rat x = q("1", "6");
  Rat y = q("1", "10");
  (void)rat_add_sub(x, y, true);
  EXPECT_EQ(text(x), "1/6");
  EXPECT_EQ(text(y), "1/10");
}

TEST(ExactRational, MultipliesByA64BitInteger) {
  struct Case {
    Rat x;
    std::int64_t k;
    const char* expected;
  };
  // INT64_MIN has no positive counterpart in 64 bits, so its sign cannot be flipped before
  // widening. Times -3 it gives 3 x 2^63, which also needs more than 64 bits. Common factors still
  // go: 5/6 times -4 is -20/6, so -10/3.
  const Case cases[] = {
      {q("5", "6"), -4, "-10/3"},
      {q("5", "6"), 0, "0/1"},
      {q("0"), 7, "0/1"},
      {q("5", "6"), 1, "5/6"},
      {q("5", "6"), -1, "-5/6"},
      {q("5", "6"), 6, "5/1"},
      {q("5", "6"), 7, "35/6"},
      {q("-3"), INT64_MIN, "27670116110564327424/1"},
      {q("1", "2"), INT64_MIN, "-4611686018427387904/1"},
      {q("1", "3"), INT64_MIN, "-9223372036854775808/3"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(rat_mul_int(c.x, c.k)), c.expected) << text(c.x) << " * " << c.k;
  EXPECT_EQ(text(rat_neg(q("0"))), "0/1");
  EXPECT_EQ(text(rat_neg(q("-2", "5"))), "2/5");
}

TEST(ExactRational, VectorsCompareUpToALength) {
  std::vector<Rat> x = {q("1", "2"), q("0"), q("3")};
  std::vector<Rat> y = {q("2", "4"), q("0"), q("4")};
  // Only the first two elements are compared, and 2/4 counts as equal to 1/2. Length 3 reaches the
  // differing 3 and 4, and length 0 compares nothing and is true.
  EXPECT_TRUE(rat_vectors_equal(x, y, 2));
  EXPECT_FALSE(rat_vectors_equal(x, y, 3));
  EXPECT_TRUE(rat_vectors_equal(x, y, 0));
}

TEST(ExactRational, SparseDotSkipsZerosAndSumsExactly) {
  // The zero is dropped and the other entries keep their original coordinate, so position 1 in the
  // row refers to coordinate 2 of the vector.
  SparseNormal row = sparse_normal({3, 0, -2, 5});
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[1].coordinate, 2u);
  EXPECT_EQ(row[1].coefficient, -2);
  // The 100 sits at coordinate 1, which the row does not hold, so it must not affect the sum.
  // Setting coordinate 3 to 1/10 then adds 5/10 to the earlier 0.
  std::vector<Rat> x = {q("1", "6"), q("100"), q("1", "4"), q("0")};
  EXPECT_EQ(text(sparse_dot(row, x)), "0/1");  // 3/6 - 2/4
  x[3] = q("1", "10");
  EXPECT_EQ(text(sparse_dot(row, x)), "1/2");
  EXPECT_EQ(text(sparse_dot({}, x)), "0/1");
}

TEST(ExactRational, NormalDotIsExactOrNamesItsOverflow) {
  const SparseNormal a = {{0, 3}, {2, 5}};
  const SparseNormal b = {{1, 7}, {2, -2}};
  // Only coordinate 2 occurs in both rows, giving 5 x -2 = -10; the unmatched 3 and 7 add nothing.
  EXPECT_EQ(normal_dot(a, b).value(), -10);
  EXPECT_EQ(normal_dot(a, a).value(), 34);
  EXPECT_EQ(normal_dot(a, {}).value(), 0);
  EXPECT_EQ(normal_dot({}, b).value(), 0);
  struct Case {
    SparseNormal left;
    SparseNormal right;
    const char* error;
  };
  const std::int64_t big = std::int64_t{1} << 32;
  // Products and the running sum are checked separately and named in the error. 2^32 x 2^32 is
  // 2^64, and INT64_MIN x -1 is 2^63, one above the maximum. In the sum cases each product fits,
  // and adding the second one leaves the range.
  const Case cases[] = {
      {{{0, big}}, {{0, big}}, "normal product overflow"},
      {{{0, INT64_MIN}}, {{0, -1}}, "normal product overflow"},
      {{{0, INT64_MAX}, {1, 1}}, {{0, 1}, {1, 1}}, "normal sum overflow"},
      {{{0, INT64_MIN}, {1, -1}}, {{0, 1}, {1, 1}}, "normal sum overflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(normal_dot(c.left, c.right).error(), c.error);
  // At the edge of the range, but inside it.
  EXPECT_EQ(normal_dot({{0, INT64_MIN}}, {{0, 1}}).value(), INT64_MIN);
  EXPECT_EQ(normal_dot({{0, INT64_MAX}, {1, -1}}, {{0, 1}, {1, 1}}).value(), INT64_MAX - 1);
}

}  // namespace
}  // namespace tavn
