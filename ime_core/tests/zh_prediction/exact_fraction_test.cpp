// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "gmp_allocation_trip.h"

namespace tavn {
namespace {

// Checks reduced fractions of exact integers: building, multiplying, adding, and comparing with
// another fraction or with a significand times a power of two. Fixed cases pin down edges and
// budget counters, while seeded random runs compare the results with GMP's own rationals. Operands
// come from a helper with a private budget, so the counters a test reads belong to the operation
// under test alone. The last tests raise the cancel flag before an operation or in the middle of
// one.
mpz_class power_of_two(unsigned long bits) {
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), 2, bits);
  return value;
}

// Reduces its input, and value() throws on a zero denominator, so a badly built operand ends the
// test instead of slipping into it.
ExactFraction fraction(const mpz_class& numerator, const mpz_class& denominator) {
  ExactBitBudget budget;
  return exact_fraction_new(numerator, denominator, budget, nullptr).value();
}

// mpq_class takes the pair as it stands, without reducing it. GMP's arithmetic and comparison
// expect canonical operands, so the fraction has to be in lowest terms already.
mpq_class rational(const ExactFraction& f) { return mpq_class(f.numerator, f.denominator); }

// A random odd-or-even integer of up to `max_bits` bits, often sharing factors with its neighbours.
mpz_class random_integer(gmp_randclass& random, unsigned long max_bits) {
  // Draws the length first, from 1 to max_bits, so short numbers come up as often as long ones. A
  // uniform draw over the whole range would nearly always give full-length values. The result can
  // be 0, which is why callers add 1 where they need a denominator.
  const mpz_class bits = random.get_z_range(max_bits);
  return random.get_z_bits(1 + bits.get_ui());
}

TEST(ExactFractionNew, ReducesAndRefusesZeroDenominators) {
  struct Case {
    mpz_class numerator, denominator;
    std::optional<ExactFraction> value;  // absent: "exact_zero_denominator"
  };
  // Zero has the single form 0/1 whatever its denominator was, so equal values also have equal
  // parts. 2^100 over 3 x 2^98 loses the common 2^98 and becomes 4/3. A zero denominator is
  // refused even under a zero numerator.
  const std::vector<Case> cases = {
      {6, 4, ExactFraction{3, 2}},
      {7, 1, ExactFraction{7, 1}},
      {0, 5, ExactFraction{0, 1}},
      {0, power_of_two(300), ExactFraction{0, 1}},
      {power_of_two(100), 3 * power_of_two(98), ExactFraction{4, 3}},
      {5, 0, std::nullopt},
      {0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numerator.get_str() + "/" + c.denominator.get_str());
    ExactBitBudget budget;
    const auto result = exact_fraction_new(c.numerator, c.denominator, budget, nullptr);
    if (c.value) {
      ASSERT_TRUE(result.has_value()) << result.error().text;
      EXPECT_EQ(*result, *c.value);
    } else {
      EXPECT_EQ(result.error().text, "exact_zero_denominator");
    }
  }
}

TEST(ExactFractionNew, ChargesTheLongerInputFirst) {
  ExactBitBudget budget;
  budget.enabled = true;
  budget.limit_bits = 300;
  // 2^300 has 301 bits, one over the limit, and the refusal comes before any gcd is counted.
  EXPECT_EQ(exact_fraction_new(power_of_two(300), 1, budget, nullptr).error().text, "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.gcd_reductions, 0u);
  // Even a zero numerator is charged at its denominator's length.
  EXPECT_EQ(exact_fraction_new(0, power_of_two(300), budget, nullptr).error().text, "budget_exceeded_exact_bits");
  budget.limit_bits = 301;
  // At 301 the same numerator passes, and reducing it against 6 takes one gcd.
  ASSERT_TRUE(exact_fraction_new(power_of_two(300), 6, budget, nullptr).has_value());
  EXPECT_EQ(budget.peak_bits, 301u);
  EXPECT_EQ(budget.gcd_reductions, 1u);
}

TEST(ExactFractionMul, CancelsCrosswiseIntoAReducedProduct) {
  struct Case {
    ExactFraction a, b, product;
  };
  // In 2/3 x 3/4, cancelling 2 against 4 and 3 against 3 leaves 1/2 without forming 6/12. In the
  // last case 2^200 against 2^199 leaves 2 and 9 against 3 leaves 3, so the product is 6/1. A zero
  // factor on either side must give 0/1.
  const std::vector<Case> cases = {
      {fraction(2, 3), fraction(3, 4), ExactFraction{1, 2}},
      {fraction(5, 7), fraction(7, 5), ExactFraction{1, 1}},
      {fraction(0, 1), fraction(9, 4), ExactFraction{0, 1}},
      {fraction(9, 4), fraction(0, 1), ExactFraction{0, 1}},
      {fraction(power_of_two(200), 3), fraction(9, power_of_two(199)), ExactFraction{6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rational(c.a).get_str() + " * " + rational(c.b).get_str());
    ExactBitBudget budget;
    const auto product = exact_fraction_mul(c.a, c.b, budget, nullptr);
    ASSERT_TRUE(product.has_value()) << product.error().text;
    EXPECT_EQ(*product, c.product);
    // The gcds and integer products inside do not count as fraction operations of their own.
    EXPECT_EQ(budget.fraction_operations, 1u);
  }
}

TEST(ExactFractionMul, MatchesRationalArithmeticAndStaysReduced) {
  gmp_randclass random(gmp_randinit_default);
  // A fixed seed repeats the same operands on each run, so a failing pair can be found again.
  random.seed(20261218);
  const mpz_class common = 3 * 5 * 7 * 11 * 13;
  for (int i = 0; i < 3000; ++i) {
    const ExactFraction a = fraction(random_integer(random, 300) * common, random_integer(random, 300) + 1);
    const ExactFraction b = fraction(random_integer(random, 300), random_integer(random, 300) * common + 1);
    ExactBitBudget budget;
    const auto product = exact_fraction_mul(a, b, budget, nullptr);
    ASSERT_TRUE(product.has_value());
    const mpq_class expected = rational(a) * rational(b);  // mpq keeps itself canonical
    // Comparing the parts and not just the value also proves that the product came back in lowest
    // terms.
    ASSERT_EQ(product->numerator, expected.get_num());
    ASSERT_EQ(product->denominator, expected.get_den());
  }
}

TEST(ExactFractionAdd, SumsOverTheCommonDenominatorReducedAndCopiesAZeroAddend) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20261219);
  const mpz_class common = 2 * 3 * 5 * 7;
  for (int i = 0; i < 3000; ++i) {
    // Shared factors in the denominators, and sums that cancel against them.
    const ExactFraction a = fraction(random_integer(random, 200), random_integer(random, 200) * common + 1);
    // Adding 1 before multiplying keeps the denominator non-zero while leaving it a multiple of
    // 210.
    const ExactFraction b = fraction(random_integer(random, 200), (random_integer(random, 200) + 1) * common);
    ExactBitBudget budget;
    const auto sum = exact_fraction_add(a, b, budget, nullptr);
    ASSERT_TRUE(sum.has_value());
    const mpq_class expected = rational(a) + rational(b);
    ASSERT_EQ(sum->numerator, expected.get_num());
    ASSERT_EQ(sum->denominator, expected.get_den());
    ASSERT_EQ(budget.fraction_operations, 1u);
  }
  ExactBitBudget budget;
  // g = 2, n = 1 x 5 + 1 x 3, d = 3 x 10, then reduced by 2.
  EXPECT_EQ(*exact_fraction_add(fraction(1, 6), fraction(1, 10), budget, nullptr), fraction(4, 15));
  EXPECT_EQ(budget.peak_bits, 6u);  // 3 x 10, charged at the sum of their bit lengths
  // Starts the counters afresh, because the gcd count below is meant to cover the next three
  // additions and nothing earlier.
  budget = ExactBitBudget{};
  EXPECT_EQ(*exact_fraction_add(fraction(1, 6), fraction(1, 3), budget, nullptr), fraction(1, 2));
  // A zero on either side returns the other addend without a gcd, so these two calls leave the
  // count at the 2 made by 1/6 + 1/3.
  EXPECT_EQ(*exact_fraction_add(fraction(0, 1), fraction(2, 7), budget, nullptr), fraction(2, 7));
  EXPECT_EQ(*exact_fraction_add(fraction(2, 7), fraction(0, 1), budget, nullptr), fraction(2, 7));
  EXPECT_EQ(budget.gcd_reductions, 2u);  // the sum of 1/6 and 1/3, then its reduction
  CancelFlag cancel{1};
  EXPECT_TRUE(exact_fraction_add(fraction(1, 2), fraction(1, 3), budget, &cancel).error().is_cancelled());
}

TEST(ExactFractionCmp, OrdersAndSkipsTheProductsForIdenticalFractions) {
  struct Case {
    ExactFraction a, b;
    std::strong_ordering order;
  };
  // The pairs with 2^500 differ from 0 or 1 by a step far below what a double could resolve next
  // to 1, so an approximate comparison would call the second of them equal.
  const std::vector<Case> cases = {
      {fraction(1, 3), fraction(1, 2), std::strong_ordering::less},
      {fraction(2, 3), fraction(3, 5), std::strong_ordering::greater},
      {fraction(0, 1), fraction(1, power_of_two(500)), std::strong_ordering::less},
      {fraction(power_of_two(500) + 1, power_of_two(500)), fraction(1, 1), std::strong_ordering::greater},
      {fraction(7, 9), fraction(7, 9), std::strong_ordering::equal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rational(c.a).get_str() + " vs " + rational(c.b).get_str());
    ExactBitBudget budget;
    const auto order = exact_fraction_cmp(c.a, c.b, budget, nullptr);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(*order, c.order);
    EXPECT_EQ(budget.comparisons, 1u);
    // Only identical fractions are decided without the cross products.
    EXPECT_EQ(budget.peak_bits == 0, c.order == std::strong_ordering::equal);
  }
}

TEST(ExactFractionCmp, MatchesRationalComparison) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(7);
  for (int i = 0; i < 3000; ++i) {
    const ExactFraction a = fraction(random_integer(random, 200), random_integer(random, 200) + 1);
    // Every fourth pair is close: same value plus or minus a tiny step, or the very same value.
    ExactFraction b = fraction(random_integer(random, 200), random_integer(random, 200) + 1);
    // At i = 0, 4 and 8 the numerator is moved by -1, 0 and +1. With no move the factor 1000
    // cancels and b is a again, which random draws would hardly ever produce.
    if (i % 4 == 0) b = fraction(a.numerator * 1000 + (i % 3) - 1, a.denominator * 1000);
    ExactBitBudget budget;
    const auto order = exact_fraction_cmp(a, b, budget, nullptr);
    ASSERT_TRUE(order.has_value());
    // cmp returns an int of which just the sign matters, and comparing it with 0 turns it into an
    // ordering.
    ASSERT_EQ(*order, cmp(rational(a), rational(b)) <=> 0);
  }
}

TEST(ExactFractionCmpScaled, DecidesFromLengthsWhenItCanAndExactlyOtherwise) {
  struct Case {
    std::string name;
    ExactFraction a;
    double significand;
    std::int64_t exponent;
    std::strong_ordering order;
    // False means that bit lengths or a zero settled the order and nothing was charged.
    bool exact_step;  // the products were made
  };
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // D is the numerator's bit length minus the denominator's, minus the exponent. The fraction lies
  // strictly between 2^(D-1) and 2^(D+1) times the power of two, and the significand is at least 1
  // and below 2. So D of 2 or more means greater and D of -1 or less means less, while 0 and 1
  // need the products. For 1/3 against 2^-2, D is 1 - 2 + 2 = 1. The extreme exponents have to end
  // in the length step, as no integer could be shifted that far.
  const std::vector<Case> cases = {
      {"0/1 against +0.0", fraction(0, 1), 0.0, 0, std::strong_ordering::equal, false},
      {"1/1 against +0.0", fraction(1, 1), 0.0, 5, std::strong_ordering::greater, false},
      {"0/1 against 1.0", fraction(0, 1), 1.0, kMin, std::strong_ordering::less, false},
      {"1/1 against 1.0 (D = 0)", fraction(1, 1), 1.0, 0, std::strong_ordering::equal, true},
      {"4/1 against 1.0 (D = 2)", fraction(4, 1), 1.0, 0, std::strong_ordering::greater, false},
      {"2/1 against 1.0 (D = 1)", fraction(2, 1), 1.0, 0, std::strong_ordering::greater, true},
      {"1/2 against 1.0 (D = -1)", fraction(1, 2), 1.0, 0, std::strong_ordering::less, false},
      {"3/2 against 1.5", fraction(3, 2), 1.5, 0, std::strong_ordering::equal, true},
      {"1/3 against 0.25", fraction(1, 3), 1.0, -2, std::strong_ordering::greater, true},
      {"1/3 against 0.375", fraction(1, 3), 1.5, -2, std::strong_ordering::less, true},
      {"2^1000 against itself", fraction(power_of_two(1000), 1), 1.0, 1000, std::strong_ordering::equal, true},
      {"2^1000 + 1 against 2^1000", fraction(power_of_two(1000) + 1, 1), 1.0, 1000, std::strong_ordering::greater,
       true},
      {"the last fraction bit", fraction(power_of_two(52) + 1, power_of_two(52)), std::nextafter(1.0, 2.0), 0,
       std::strong_ordering::equal, true},
      {"below the last fraction bit", fraction(power_of_two(53) + 1, power_of_two(53)), std::nextafter(1.0, 2.0), 0,
       std::strong_ordering::less, true},
      {"least exponent", fraction(1, power_of_two(400)), 1.0, kMin, std::strong_ordering::greater, false},
      {"greatest exponent", fraction(power_of_two(400), 1), 1.99, kMax, std::strong_ordering::less, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExactBitBudget budget;
    const auto order = exact_fraction_cmp_scaled(c.a, c.significand, c.exponent, budget, nullptr);
    ASSERT_TRUE(order.has_value()) << order.error().text;
    EXPECT_EQ(*order, c.order);
    EXPECT_EQ(budget.comparisons, 1u);
    // Measuring the lengths is free, so the peak tells which of the two ways was taken.
    EXPECT_EQ(budget.peak_bits != 0, c.exact_step);
  }
}

TEST(ExactFractionCmpScaled, MatchesRationalComparison) {
  std::mt19937_64 random(42);
  gmp_randclass big_random(gmp_randinit_default);
  big_random.seed(42);
  for (int i = 0; i < 5000; ++i) {
    const ExactFraction a = fraction(random_integer(big_random, 150), random_integer(big_random, 150) + 1);
    // Dropping 12 of 64 random bits leaves 52, which a double holds exactly. Scaled by 2^-52 and
    // added to 1 they give any significand from 1 up to but not including 2, with no rounding.
    const double significand = 1.0 + std::ldexp(static_cast<double>(random() >> 12), -52);
    // Exponents near the fraction's own magnitude, so that the exact step is reached often.
    const std::int64_t magnitude = static_cast<std::int64_t>(exact_bit_length(a.numerator)) -
                                   static_cast<std::int64_t>(exact_bit_length(a.denominator));
    // The offset runs from -3 to 1, so the difference D of the lengths runs from 3 down to -1 and
    // meets both shortcuts as well as the exact step at 1 and 0.
    const std::int64_t exponent = magnitude + static_cast<std::int64_t>(random() % 5) - 3;
    // A double converts to a rational exactly, and scaling by a power of two keeps it exact, so
    // the expected order involves no rounding.
    mpq_class value(significand);
    if (exponent >= 0) {
      mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), exponent);
    } else {
      // The GMP shift count is unsigned, so a negative exponent has to become a division by its
      // magnitude.
      mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), -exponent);
    }
    ExactBitBudget budget;
    const auto order = exact_fraction_cmp_scaled(a, significand, exponent, budget, nullptr);
    ASSERT_TRUE(order.has_value());
    ASSERT_EQ(*order, cmp(rational(a), value) <=> 0) << rational(a).get_str() << " vs " << value.get_str();
  }
}

TEST(ExactFractionCmpScaled, TheExactStepRunsUnderTheBudget) {
  ExactBitBudget budget;
  budget.enabled = true;
  budget.limit_bits = 53;  // q * M of 1/1 needs 1 + 53 bits
  EXPECT_EQ(exact_fraction_cmp_scaled(fraction(1, 1), 1.0, 0, budget, nullptr).error().text,
            "budget_exceeded_exact_bits");
  // The product charges its longer operand, the 53-bit significand, before the full 54 bits, so
  // the refused comparison still leaves 53 behind.
  EXPECT_EQ(budget.peak_bits, 53u);
  budget.limit_bits = 54;
  EXPECT_EQ(exact_fraction_cmp_scaled(fraction(1, 1), 1.0, 0, budget, nullptr).value(), std::strong_ordering::equal);
  // The comparison that ran out of budget is counted as well.
  EXPECT_EQ(budget.comparisons, 2u);
}

TEST(ExactFractions, ASetFlagStopsEachOperationAfterItCounts) {
  const ExactFraction a = fraction(2, 3);
  const ExactFraction b = fraction(5, 7);
  CancelFlag cancel{1};
  ExactBitBudget budget;
  EXPECT_TRUE(exact_fraction_new(2, 3, budget, &cancel).error().is_cancelled());
  EXPECT_TRUE(exact_fraction_mul(a, b, budget, &cancel).error().is_cancelled());
  // The zero factor, the identical pair and the zero significand below would each finish early,
  // and the flag has to be seen before these shortcuts.
  EXPECT_TRUE(exact_fraction_mul(fraction(0, 1), b, budget, &cancel).error().is_cancelled());
  EXPECT_TRUE(exact_fraction_cmp(a, a, budget, &cancel).error().is_cancelled());
  EXPECT_TRUE(exact_fraction_cmp_scaled(a, 0.0, 0, budget, &cancel).error().is_cancelled());
  // The two multiplications count although they were stopped. Building a fraction adds to neither
  // of these counters.
  EXPECT_EQ(budget.fraction_operations, 2u);
  EXPECT_EQ(budget.comparisons, 2u);
  EXPECT_EQ(budget.peak_bits, 0u);
  EXPECT_EQ(budget.gcd_reductions, 0u);
}

TEST(ExactFractions, AFlagSetDuringTheProductsDropsTheResult) {
  // Coprime halves, so the products are as large as the operands together.
  const ExactFraction a = fraction(power_of_two(3000) + 1, power_of_two(2999) - 1);
  const ExactFraction b = fraction(power_of_two(2500) - 1, power_of_two(2501) + 3);
  {
    CancelFlag cancel{0};
    ExactBitBudget budget;
    // Begins as a valid value, so the error checked below must come from the assignment in the
    // inner scope.
    PredictionResult<ExactFraction> product = ExactFraction{};
    {
      test_support::GmpAllocationTrip trip(cancel, 600);
      product = exact_fraction_mul(a, b, budget, &cancel);
    }
    ASSERT_EQ(cancel.load(), 1);
    ASSERT_FALSE(product.has_value());
    EXPECT_TRUE(product.error().is_cancelled());
    // The longest operand has 3001 bits, so a peak of 5000 or more can come from a product alone,
    // here of about 5500 bits.
    EXPECT_GE(budget.peak_bits, 5000u);  // the flag came up after a product's charge
  }
  {
    CancelFlag cancel{0};
    ExactBitBudget budget;
    // The comparison makes its cross products too, because the two fractions differ. A flag raised
    // during them must suppress the order even though it could be worked out from finished
    // products.
    PredictionResult<std::strong_ordering> order = std::strong_ordering::equal;
    {
      test_support::GmpAllocationTrip trip(cancel, 600);
      order = exact_fraction_cmp(a, b, budget, &cancel);
    }
    ASSERT_EQ(cancel.load(), 1);
    ASSERT_FALSE(order.has_value());
    EXPECT_TRUE(order.error().is_cancelled());
  }
}

}  // namespace
}  // namespace tavn
