// SPDX-License-Identifier: Apache-2.0
#include "calc/calc_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tavn {
namespace {

constexpr std::int32_t kMaxExp = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinExp = std::numeric_limits<std::int32_t>::min();

__int128 pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

CalcDecimal dec(__int128 m, std::int32_t e) { return CalcDecimal{m, e}; }

TEST(CalcDecimal, NormalisedToSixteenDigits) {
  struct Case {
    __int128 mantissa;
    std::int32_t exponent;
    CalcDecimal expected;
  };
  const Case cases[] = {
      {0, 7, dec(0, 0)},
      {1200, -2, dec(12, 0)},
      {-1200, 5, dec(-12, 7)},
      // Seventeen digits: the last rounds half away from zero.
      {12345678901234565, 0, dec(1234567890123457, 1)},
      {12345678901234564, 0, dec(1234567890123456, 1)},
      {-12345678901234565, 0, dec(-1234567890123457, 1)},
      // The carry gives seventeen digits again, and those round once more.
      {99999999999999995, 0, dec(1, 17)},
      // Beyond seventeen digits the extra ones are cut before the rounding.
      {123456789012345649, 0, dec(1234567890123456, 2)},
      {pow10(38), -38, dec(1, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calc_normalise(c.mantissa, c.exponent), c.expected) << static_cast<long long>(c.exponent);
  }
  EXPECT_FALSE(calc_normalise(10, kMaxExp));
  EXPECT_EQ(calc_normalise(7, kMaxExp), dec(7, kMaxExp));
}

TEST(CalcDecimal, AdditionAlignsToTheSmallerExponent) {
  EXPECT_EQ(calc_add(dec(1, -1), dec(2, -1)), dec(3, -1));
  EXPECT_EQ(calc_add(dec(5, 3), dec(0, 0)), dec(5, 3));
  EXPECT_EQ(calc_add(dec(0, 0), dec(1, -50)), dec(1, -50));
  EXPECT_EQ(calc_add(dec(1, -50), dec(0, 0)), dec(1, -50));
  EXPECT_EQ(calc_add(dec(3, 0), dec(-3, 0)), dec(0, 0));
  // Below the kept digits the smaller operand changes nothing.
  EXPECT_EQ(calc_add(dec(1, 41), dec(1, 0)), dec(1, 41));
  EXPECT_EQ(calc_add(dec(1, 0), dec(9, 41)), dec(9, 41));
  EXPECT_EQ(calc_add(dec(1, 20), dec(1, 0)), dec(1, 20));
  // Aligning that does not fit in the mantissa is no result.
  EXPECT_FALSE(calc_add(dec(1, 39), dec(1, 0)));
  EXPECT_FALSE(calc_add(dec(9999999999999999, 23), dec(1, 0)));
  EXPECT_EQ(calc_subtract(dec(1, 0), dec(3, -1)), dec(7, -1));
}

TEST(CalcDecimal, ProductsAndQuotientsCheckTheirExponents) {
  EXPECT_EQ(calc_multiply(dec(25, -1), dec(4, 0)), dec(1, 1));
  EXPECT_FALSE(calc_multiply(dec(1, kMaxExp), dec(1, 1)));
  EXPECT_FALSE(calc_multiply(dec(1, kMinExp), dec(1, -1)));
  EXPECT_FALSE(calc_divide(dec(1, 0), dec(0, 0)));
  EXPECT_EQ(calc_divide(dec(0, 0), dec(7, 0)), dec(0, 0));
  EXPECT_EQ(calc_divide(dec(1, 0), dec(3, 0)), dec(3333333333333333, -16));
  EXPECT_EQ(calc_divide(dec(2, 0), dec(3, 0)), dec(6666666666666667, -16));
  EXPECT_EQ(calc_divide(dec(-2, 0), dec(3, 0)), dec(-6666666666666667, -16));
  EXPECT_EQ(calc_divide(dec(2, 0), dec(-3, 0)), dec(-6666666666666667, -16));
  EXPECT_EQ(calc_divide(dec(1, 0), dec(8, 0)), dec(125, -3));
  EXPECT_FALSE(calc_divide(dec(1, kMinExp + 5), dec(1, 0)));
  EXPECT_EQ(calc_percent(dec(5, 1)), dec(5, -1));
  EXPECT_FALSE(calc_percent(dec(5, kMinExp)));
}

TEST(CalcDecimal, ResultText) {
  struct Case {
    CalcDecimal value;
    std::string text;
  };
  const Case cases[] = {
      {dec(0, 0), "0"},
      {dec(-3, 0), "-3"},
      {dec(15, 2), "1500"},
      {dec(15, -1), "1.5"},
      {dec(15, -2), "0.15"},
      {dec(15, -4), "0.0015"},
      {dec(1, 14), "100000000000000"},
      {dec(1, 15), "1E15"},
      {dec(-25, -13), "-2.5E-12"},
      {dec(1, -10), "0.0000000001"},
      {dec(95, -12), "9.5E-11"},          // leading digit at 10^-11: scientific
      {dec(15, -11), "0.0000000002"},
      {dec(14, -11), "0.0000000001"},
      {dec(-15, -11), "-0.0000000002"},
      {dec(12345678904445, -14), "0.1234567891"},
      {dec(99999999995, 10), "1E21"},
      {dec(12345678904, 20), "1.23456789E30"},
      {dec(1234567890123456, -30), "1.23456789E-15"},
  };
  for (const Case& c : cases) EXPECT_EQ(calc_result_text(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace tavn
