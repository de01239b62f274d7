// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/scaled_natural.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace tavn {
namespace {

constexpr double kLargest = 0x1.fffffffffffffp0;

mpz_class power_of_two(unsigned long bits) {
  mpz_class value;
  mpz_ui_pow_ui(value.get_mpz_t(), 2, bits);
  return value;
}

struct NaturalCase {
  const char* name;
  mpz_class n;
  ScaledInterval enclosure;
};

TEST(NaturalToInterval, EnclosesTheTopFiftyThreeBits) {
  const std::vector<NaturalCase> cases = {
      {"zero", 0, ScaledInterval::zero()},
      {"one", 1, ScaledInterval::one()},
      {"53 bits exact", power_of_two(53) - 1, ScaledInterval::point({kLargest, 52})},
      {"54 bits, low bit set", power_of_two(53) + 1, {{1.0, 53}, {1.0 + 0x1p-52, 53}}},
      {"54 bits, low bit clear", power_of_two(53) + 2, ScaledInterval::point({1.0 + 0x1p-52, 53})},
      {"54 bits all ones", power_of_two(54) - 1, {{kLargest, 53}, {1.0, 54}}},
      // The head straddles two limbs, the lowest set bit sits in the first.
      {"head across limbs", power_of_two(100) + power_of_two(60) + 1,
       {{1.0 + 0x1p-40, 100}, {1.0 + 0x1p-40 + 0x1p-52, 100}}},
      {"head across limbs, exact", power_of_two(100) + power_of_two(60), ScaledInterval::point({1.0 + 0x1p-40, 100})},
      {"long power of two", power_of_two(2199), ScaledInterval::point({1.0, 2199})},
      {"long with a far low bit", power_of_two(2199) + 1, {{1.0, 2199}, {1.0 + 0x1p-52, 2199}}},
  };
  for (const NaturalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExactBitBudget budget;
    const auto interval = natural_to_interval(c.n, budget, nullptr);
    ASSERT_TRUE(interval.has_value()) << interval.error().text;
    EXPECT_EQ(*interval, c.enclosure);
    EXPECT_EQ(budget.peak_bits, exact_bit_length(c.n));
  }
}

TEST(NaturalToInterval, ChargesTheBudgetBeforeReading) {
  ExactBitBudget budget{true, 53, 20};
  EXPECT_EQ(natural_to_interval(power_of_two(53) + 1, budget, nullptr).error().text, "budget_exceeded_exact_bits");
  EXPECT_EQ(budget.peak_bits, 20u);
  ASSERT_TRUE(natural_to_interval(power_of_two(53) - 1, budget, nullptr).has_value());
  EXPECT_EQ(budget.peak_bits, 53u);
  ASSERT_TRUE(natural_to_interval(mpz_class(3), budget, nullptr).has_value());
  EXPECT_EQ(budget.peak_bits, 53u);  // the peak only grows

  CancelFlag cancel{1};
  ExactBitBudget untouched{true, 10, 0};
  EXPECT_TRUE(natural_to_interval(mpz_class(5), untouched, &cancel).error().is_cancelled());
  EXPECT_EQ(untouched.peak_bits, 0u);
}

TEST(NaturalRatioInterval, DividesTheEnclosures) {
  ExactBitBudget budget;
  EXPECT_EQ(*natural_ratio_interval(1, 3, budget, nullptr), *integer_ratio(1, 3));
  EXPECT_EQ(*natural_ratio_interval(0, power_of_two(300), budget, nullptr), ScaledInterval::zero());
  EXPECT_EQ(*natural_ratio_interval(power_of_two(300) * 3, power_of_two(100), budget, nullptr),
            ScaledInterval::point({1.5, 201}));
  EXPECT_EQ(budget.peak_bits, 302u);

  EXPECT_EQ(natural_ratio_interval(1, 0, budget, nullptr).error().text, "exact_zero_denominator");
  CancelFlag cancel{1};
  EXPECT_TRUE(natural_ratio_interval(1, 0, budget, &cancel).error().is_cancelled());

  // The numerator is charged first; a denominator over the limit still fails.
  ExactBitBudget limited{true, 60, 0};
  EXPECT_EQ(natural_ratio_interval(5, power_of_two(70), limited, nullptr).error().text,
            "budget_exceeded_exact_bits");
  EXPECT_EQ(limited.peak_bits, 3u);
}

// Long naturals of every shape: the enclosure's ends are the natural rounded down and up to 53
// bits, whichever limbs the head and the lowest set bit fall in.
TEST(NaturalToInterval, EnclosesRandomNaturalsTightly) {
  std::mt19937_64 random(0xE0C105E);
  for (int round = 0; round < 20000; ++round) {
    const unsigned long length = 1 + random() % 400;
    mpz_class n = power_of_two(length - 1);
    for (int bit = static_cast<int>(random() % 6); bit > 0; --bit) {
      mpz_setbit(n.get_mpz_t(), random() % length);  // sparse bits put the lowest one anywhere
    }
    if (round % 2 == 0) n += mpz_class(static_cast<unsigned long>(random() >> (random() % 64)));
    const unsigned long bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    ExactBitBudget budget;
    const auto interval = natural_to_interval(n, budget, nullptr);
    ASSERT_TRUE(interval.has_value()) << interval.error().text;
    // Each end as an integer significand times a power of two; both ends share the lower's exponent
    // unless the upper renormalised, and then its significand counts twice as much.
    const auto significand = [](ScaledNumber x) {
      return mpz_class(static_cast<unsigned long>((std::bit_cast<std::uint64_t>(x.significand) & ((1ull << 52) - 1)) |
                                                  (1ull << 52)));
    };
    const ScaledInterval e = *interval;
    ASSERT_EQ(e.lo.exponent, static_cast<std::int64_t>(bits - 1)) << n.get_str(16);
    const unsigned long shift = bits >= 53 ? bits - 53 : 0;
    mpz_class lo = significand(e.lo);
    mpz_class hi = significand(e.hi);
    if (e.hi.exponent != e.lo.exponent) hi *= 2;
    if (bits < 53) {
      lo >>= 53 - bits;
      hi >>= 53 - bits;
    }
    const mpz_class head = n >> shift;
    const bool exact = (head << shift) == n;
    EXPECT_EQ(lo, head) << n.get_str(16);
    EXPECT_EQ(hi, exact ? head : head + 1) << n.get_str(16);
  }
}

}  // namespace
}  // namespace tavn
