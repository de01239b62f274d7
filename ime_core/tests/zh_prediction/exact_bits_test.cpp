// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/exact_bits.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gmp_allocation_trip.h"

namespace tavn {
namespace {

// Pins down the bit accounting behind exact integer arithmetic: which lengths are charged, in what
// order, and what the budget holds after success, refusal or cancellation. A charge is compared
// with the limit before the peak is raised, so a refused charge leaves the peak where the last
// accepted one put it. The tests start with the charging functions, go on to the integer
// operations built on such charges through one table of cases, and also cover the cancel flag and
// the gcd counter. A null flag pointer means that the call cannot be cancelled.
mpz_class power_of_two(unsigned long bits) {
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), 2, bits);
  return value;
}

TEST(ChargeExactBits, ShiftsAndRaisesThePeak) {
  ExactBitBudget budget{true, 100, 0};
  const auto shifted = charge_exact_bits(mpz_class(5), budget, nullptr, 10);
  ASSERT_TRUE(shifted.has_value());
  EXPECT_EQ(*shifted, mpz_class(5 * 1024));
  // 5 has 3 bits, and the shift by 10 makes the result 3 + 10 = 13 bits long.
  EXPECT_EQ(budget.peak_bits, 13u);

  // A smaller charge keeps the peak.
  ASSERT_TRUE(charge_exact_bits(mpz_class(1), budget, nullptr, 0).has_value());
  EXPECT_EQ(budget.peak_bits, 13u);
}

TEST(ChargeExactBits, ZeroIsZeroWhateverTheShiftButStillHearsTheFlag) {
  ExactBitBudget budget{true, 1, 0};
  // Zero has no bits to move, so a shift of 5000 passes under a limit of 1. Adding the shift to
  // the length regardless would refuse a result that is still zero.
  const auto result = charge_exact_bits(mpz_class(0), budget, nullptr, 5000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(budget.peak_bits, 0u);
  CancelFlag cancel{1};
  EXPECT_TRUE(charge_exact_bits(mpz_class(0), budget, &cancel, 5000).error().is_cancelled());
}

TEST(ChargeExactBits, FailuresNameTheirCause) {
  {
    ExactBitBudget budget{true, 12, 0};
    // Two charges are made: the operand's 3 bits pass the limit of 12, then the shifted length of
    // 13 is refused.
    EXPECT_EQ(charge_exact_bits(mpz_class(5), budget, nullptr, 10).error().text, "budget_exceeded_exact_bits");
    EXPECT_EQ(budget.peak_bits, 3u);  // the operand's length was seen
  }
  {
    ExactBitBudget budget{true, 13, 0};
    EXPECT_TRUE(charge_exact_bits(mpz_class(5), budget, nullptr, 10).has_value());  // exactly at the limit
  }
  {
    // A disabled budget ignores its limit of 0 but not the range of the counter: 3 + (2^64 - 2)
    // does not fit in 64 bits and has to be reported instead of wrapping to a small length.
    ExactBitBudget budget{false, 0, 0};
    EXPECT_EQ(charge_exact_bits(mpz_class(5), budget, nullptr, std::numeric_limits<std::uint64_t>::max() - 1)
                  .error()
                  .text,
              "exact_bit_count_overflow");
  }
  {
    ExactBitBudget budget{false, 0, 0};
    CancelFlag cancel{1};
    EXPECT_TRUE(charge_exact_bits(mpz_class(5), budget, &cancel, 1).error().is_cancelled());
  }
}

// The two operands are summed here. 2^1074 has 1075 bits, and one more is charged for a possible
// carry, giving 1076 although 2^1074 + 1 itself still fits in 1075.
TEST(ChargeExactBitsProduct, AddsExactlyAtOneBitMoreThanTheLongerOperand) {
  ExactBitBudget budget{true, 2000, 0};
  const mpz_class a = power_of_two(1074);
  const mpz_class b = 1;
  const auto sum = charge_exact_bits_product(budget, nullptr, a, b);
  ASSERT_TRUE(sum.has_value());
  EXPECT_EQ(*sum, a + 1);
  EXPECT_EQ(budget.peak_bits, 1076u);
  EXPECT_EQ(a, power_of_two(1074));  // operands untouched
}

TEST(ChargeExactBitsProduct, RefusesAtTheLimitAndWhenCancelled) {
  ExactBitBudget budget{true, 11, 0};
  // 1024 has 11 bits, so the sum is charged at 12 and refused by the limit of 11. There is no
  // earlier charge for the operands, hence the peak of 0. 1023 has 10 bits and its charge of 11
  // just fits.
  EXPECT_EQ(charge_exact_bits_product(budget, nullptr, mpz_class(1024), mpz_class(1)).error().text,
            "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.peak_bits, 0u);
  EXPECT_TRUE(charge_exact_bits_product(budget, nullptr, mpz_class(1023), mpz_class(1)).has_value());
  CancelFlag cancel{1};
  ExactBitBudget open{false, 0, 0};
  EXPECT_TRUE(charge_exact_bits_product(open, &cancel, mpz_class(1), mpz_class(1)).error().is_cancelled());
}

using ExactOperation = std::function<PredictionResult<mpz_class>(ExactBitBudget&, const CancelFlag*)>;

// An absent limit disables the budget. A non-zero starting peak lets a test see whether a failing
// or smaller charge disturbs it.
ExactBitBudget budget_with(std::optional<std::uint64_t> limit, std::uint64_t peak) {
  ExactBitBudget budget;
  budget.enabled = limit.has_value();
  budget.limit_bits = limit.value_or(0);
  budget.peak_bits = peak;
  return budget;
}

TEST(ExactIntegerOperations, ChargeBeforeTheyMakeAndFailAtTheFirstChargeOverTheLimit) {
  const mpz_class two_63 = power_of_two(63);
  const mpz_class two_64_less_1 = power_of_two(64) - 1;
  const mpz_class big = power_of_two(1000);
  // The largest 64-bit value doubles as the marker for a disabled budget, so no case can use it as
  // a real limit.
  constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::string name;
    ExactOperation operation;
    std::uint64_t limit;      // kNoLimit: budget disabled
    std::uint64_t start_peak;
    std::optional<mpz_class> value;  // absent: fails with `text`
    std::string text;
    std::uint64_t peak;
  };
  // The operands are captured by value because the returned closure is run from the table long
  // after these parameters are gone.
  const auto add = [](mpz_class x, mpz_class y) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_add(x, y, b, c); };
  };
  const auto mul = [](mpz_class x, mpz_class y) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_mul(x, y, b, c); };
  };
  const auto shl = [](mpz_class x, std::uint64_t k) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_shl(x, k, b, c); };
  };
  const auto div = [](mpz_class x, mpz_class y) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_div(x, y, b, c); };
  };
  const auto gcd = [](mpz_class x, mpz_class y) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_gcd(x, y, b, c); };
  };
  const auto clone = [](mpz_class x) {
    return [=](ExactBitBudget& b, const CancelFlag* c) { return exact_clone(x, b, c); };
  };
  // The peak column shows the order of the charges. Multiplying 5 by 17 charges the longer
  // operand's 5 bits, then 3 + 5 = 8, so a limit of 7 fails with the peak at 5. A division charges
  // its operands before it looks at the divisor: 2^1000 over 0 reports the zero denominator when
  // 1001 bits are allowed, but the budget error at 1000. The huge shift of 5 misses by one, since
  // 3 + (2^64 - 3) is exactly 2^64.
  const std::vector<Case> cases = {
      {"64+64 bits without a carry still charges 65", add(two_63, 1), kNoLimit, 0, two_63 + 1, "", 65},
      {"64+64 bits with a carry", add(two_64_less_1, two_64_less_1), kNoLimit, 0, 2 * two_64_less_1, "", 65},
      {"sum at a limit of exactly 65", add(two_63, two_63), 65, 0, power_of_two(64), "", 65},
      {"sum at a limit one less", add(two_63, two_63), 64, 7, std::nullopt, "budget_exceeded_exact_bits", 7},
      {"zero plus zero charges one bit", add(0, 0), kNoLimit, 0, mpz_class(0), "", 1},
      {"3 by 5 bits charges 5, then 8", mul(5, 17), kNoLimit, 0, mpz_class(85), "", 8},
      {"product at a limit of exactly 8", mul(5, 17), 8, 0, mpz_class(85), "", 8},
      {"product one bit over keeps the first charge", mul(5, 17), 7, 0, std::nullopt, "budget_exceeded_exact_bits",
       5},
      {"zero by a large number charges it once", mul(0, big), kNoLimit, 0, mpz_class(0), "", 1001},
      {"large number by zero at the limit", mul(big, 0), 1001, 0, mpz_class(0), "", 1001},
      {"shift of zero charges nothing", shl(0, 5000), 0, 9, mpz_class(0), "", 9},
      {"shift charges the operand, then the result", shl(5, 10), 13, 0, mpz_class(5 * 1024), "", 13},
      {"zero shift", shl(5, 0), 3, 0, mpz_class(5), "", 3},
      {"shift one bit over the limit", shl(5, 10), 12, 0, std::nullopt, "budget_exceeded_exact_bits", 3},
      {"shift past 64 bits of count", shl(5, kNoLimit - 2), kNoLimit, 0, std::nullopt, "exact_bit_count_overflow",
       3},
      {"quotient drops the remainder", div(100, 7), kNoLimit, 0, mpz_class(14), "", 7},
      {"quotient charges the longer operand", div(7, 100), 7, 0, mpz_class(0), "", 7},
      {"division by zero charges the dividend", div(big, 0), kNoLimit, 0, std::nullopt, "exact_zero_denominator",
       1001},
      {"division by zero over the limit", div(big, 0), 1000, 0, std::nullopt, "budget_exceeded_exact_bits", 0},
      {"zero divided", div(0, 3), kNoLimit, 0, mpz_class(0), "", 2},
      {"gcd", gcd(12, 18), kNoLimit, 0, mpz_class(6), "", 5},
      {"gcd with zero", gcd(0, 18), kNoLimit, 0, mpz_class(18), "", 5},
      {"clone", clone(big), 1001, 0, big, "", 1001},
      {"clone over the limit", clone(big), 1000, 0, std::nullopt, "budget_exceeded_exact_bits", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExactBitBudget budget = budget_with(c.limit == kNoLimit ? std::nullopt : std::optional(c.limit), c.start_peak);
    const auto result = c.operation(budget, nullptr);
    if (c.value) {
      ASSERT_TRUE(result.has_value()) << result.error().text;
      EXPECT_EQ(*result, *c.value);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().text, c.text);
    }
    // Compared for failing cases too, because a refused operation has to keep the charges accepted
    // before it.
    EXPECT_EQ(budget.peak_bits, c.peak);
  }
}

TEST(ExactIntegerOperations, ASetFlagStopsEveryOperationEvenOnZero) {
  // Zero operands take shortcuts and 9 over 0 has an error of its own, yet the flag must win in
  // each case, so it has to be tested ahead of both.
  const std::vector<std::pair<std::string, ExactOperation>> operations = {
      {"add", [](ExactBitBudget& b, const CancelFlag* c) { return exact_add(0, 0, b, c); }},
      {"mul", [](ExactBitBudget& b, const CancelFlag* c) { return exact_mul(0, 9, b, c); }},
      {"shl", [](ExactBitBudget& b, const CancelFlag* c) { return exact_shl(0, 3, b, c); }},
      {"div", [](ExactBitBudget& b, const CancelFlag* c) { return exact_div(9, 0, b, c); }},
      {"gcd", [](ExactBitBudget& b, const CancelFlag* c) { return exact_gcd(4, 6, b, c); }},
      {"clone", [](ExactBitBudget& b, const CancelFlag* c) { return exact_clone(0, b, c); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    ExactBitBudget budget;
    CancelFlag cancel{1};
    const auto result = operation(budget, &cancel);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().is_cancelled());
    EXPECT_EQ(budget.peak_bits, 0u);
    EXPECT_EQ(budget.gcd_reductions, 0u);  // a gcd counts only once its charge has passed
  }
}

TEST(ExactIntegerOperations, AFlagSetWhileMultiplyingDropsTheProduct) {
  // The operands have 4000 and 3000 bits, so the product is charged at 7000.
  const mpz_class x = power_of_two(4000) - 1;
  const mpz_class y = power_of_two(3000) - 3;
  ExactBitBudget budget;
  CancelFlag cancel{0};
  // Starts out holding a value, so the later check for an error also proves that the assignment in
  // the inner scope took place.
  PredictionResult<mpz_class> product = mpz_class(0);
  {
    // Lives just for the multiplication, so that the checks below run after it has been destroyed.
    test_support::GmpAllocationTrip trip(cancel, 800);
    product = exact_mul(x, y, budget, &cancel);
  }
  // Without this check a flag that never came up would show merely as a missing error, hiding that
  // the multiplication was not interrupted.
  ASSERT_EQ(cancel.load(), 1);  // the flag came up inside the multiplication
  ASSERT_FALSE(product.has_value());
  EXPECT_TRUE(product.error().is_cancelled());
  EXPECT_EQ(budget.peak_bits, 7000u);  // the product's charge had passed
}

TEST(ExactIntegerOperations, GcdCountsItsReductions) {
  ExactBitBudget budget = budget_with(4, 0);
  // 12 needs 4 bits and fits the limit exactly. The next call brings in 18 with 5 bits, is
  // refused, and so leaves the count at 1.
  ASSERT_TRUE(exact_gcd(12, 8, budget, nullptr).has_value());
  EXPECT_EQ(exact_gcd(12, 18, budget, nullptr).error().text, "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.gcd_reductions, 1u);
  // At its largest value the counter stays put instead of wrapping to 0, and the gcd itself still
  // succeeds.
  budget.gcd_reductions = std::numeric_limits<std::uint64_t>::max();
  ASSERT_TRUE(exact_gcd(12, 8, budget, nullptr).has_value());
  EXPECT_EQ(budget.gcd_reductions, std::numeric_limits<std::uint64_t>::max());
}

TEST(ChargeExactBitCount, LimitEqualPassesOneLessFailsAndKeepsThePeak) {
  // The length is passed as a plain number here, with no integer behind it. The starting peak of
  // 40 shows the three outcomes: 100 raises it, a refused 100 keeps it, and 10 is too small to
  // move it.
  ExactBitBudget budget = budget_with(100, 40);
  ASSERT_TRUE(charge_exact_bit_count(100, budget, nullptr).has_value());
  EXPECT_EQ(budget.peak_bits, 100u);
  budget = budget_with(99, 40);
  EXPECT_EQ(charge_exact_bit_count(100, budget, nullptr).error().text, "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.peak_bits, 40u);
  ASSERT_TRUE(charge_exact_bit_count(10, budget, nullptr).has_value());
  EXPECT_EQ(budget.peak_bits, 40u);  // a smaller charge never lowers the peak
}

}  // namespace
}  // namespace tavn
