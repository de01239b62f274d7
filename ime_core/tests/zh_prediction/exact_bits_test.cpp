#include "ime_core/zh_prediction/exact_bits.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavn {
namespace {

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
  EXPECT_EQ(budget.peak_bits, 13u);

  // A smaller charge keeps the peak.
  ASSERT_TRUE(charge_exact_bits(mpz_class(1), budget, nullptr, 0).has_value());
  EXPECT_EQ(budget.peak_bits, 13u);
}

TEST(ChargeExactBits, ZeroIsZeroWhateverTheShiftAndFlag) {
  ExactBitBudget budget{true, 1, 0};
  CancelFlag cancel{1};
  const auto result = charge_exact_bits(mpz_class(0), budget, &cancel, 5000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 0);
  EXPECT_EQ(budget.peak_bits, 0u);
}

TEST(ChargeExactBits, FailuresNameTheirCause) {
  {
    ExactBitBudget budget{true, 12, 0};
    EXPECT_EQ(charge_exact_bits(mpz_class(5), budget, nullptr, 10).error().text, "budget_exceeded_exact_bits");
    EXPECT_EQ(budget.peak_bits, 3u);  // the operand's length was seen
  }
  {
    ExactBitBudget budget{true, 13, 0};
    EXPECT_TRUE(charge_exact_bits(mpz_class(5), budget, nullptr, 10).has_value());  // exactly at the limit
  }
  {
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
  EXPECT_EQ(charge_exact_bits_product(budget, nullptr, mpz_class(1024), mpz_class(1)).error().text,
            "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.peak_bits, 0u);
  EXPECT_TRUE(charge_exact_bits_product(budget, nullptr, mpz_class(1023), mpz_class(1)).has_value());
  CancelFlag cancel{1};
  ExactBitBudget open{false, 0, 0};
  EXPECT_TRUE(charge_exact_bits_product(open, &cancel, mpz_class(1), mpz_class(1)).error().is_cancelled());
}

}  // namespace
}  // namespace tavn
