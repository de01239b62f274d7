// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/binary64_rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "ime_core/user_model/choice_model.h"

namespace tavn {
namespace {

// Checks rounding of exact rationals to the nearest binary64, with ties to even and a refusal
// where the result would be infinite. Expected values come from three sides: fixed bit patterns at
// the edges of the range, the neighbours of random doubles, and the exact totals that
// exact_dyadic_to_f64 rounds by its own route. Results are mostly compared as bits, so the sign of
// a zero counts as well.
mpz_class power_of_two(unsigned long k) { return mpz_class(1) << k; }

Rat ratio(const mpz_class& n, const mpz_class& d) { return rat_normalize(n, d); }

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// The exact value of a binary64 as numerator over 2^1074.
Rat exact(double x) { return ratio(exact_units_of(x), power_of_two(1074)); }

TEST(Binary64Rounding, NearestTiesToEvenOnTheEdgesOfTheRange) {
  struct Case {
    const char* name;
    Rat x;
    std::uint64_t bits;
  };
  // This is (2^53 - 1) * 2^971, the largest finite value.
  const mpz_class max_finite = power_of_two(1024) - power_of_two(971);
  // The subnormal step is 2^-1074. In those steps 3 * 2^-1076 is 0.75 and goes to 1, 5 * 2^-1076
  // is 1.25 and goes to 1, and 3 * 2^-1075 is 1.5, a tie that goes to the even 2. A tie at half a
  // step goes to zero and keeps the sign.
  const Case cases[] = {
      {"1/3", ratio(1, 3), 0x3FD5555555555555},
      {"1/10", ratio(1, 10), 0x3FB999999999999A},
      {"-1/3", ratio(-1, 3), 0xBFD5555555555555},
      {"zero", rat_zero(), 0},
      {"-2^-1075 to -0.0", ratio(-1, power_of_two(1075)), 0x8000000000000000},
      {"2^-1075 to +0.0", ratio(1, power_of_two(1075)), 0},
      {"3 * 2^-1076 up", ratio(3, power_of_two(1076)), 1},
      {"5 * 2^-1076 down", ratio(5, power_of_two(1076)), 1},
      {"3 * 2^-1075 to even", ratio(3, power_of_two(1075)), 2},
      {"just below the smallest normal rounds onto it",
       ratio(power_of_two(53) - 1, power_of_two(1075)), 0x0010000000000000},
      {"largest subnormal", ratio(power_of_two(52) - 1, power_of_two(1074)), 0x000FFFFFFFFFFFFF},
      {"a carry into the next binade", ratio(power_of_two(54) - 1, power_of_two(54)), 0x3FF0000000000000},
      {"largest finite", ratio(max_finite, 1), 0x7FEFFFFFFFFFFFFF},
      {"just below halfway to 2^1024", ratio(power_of_two(1024) - power_of_two(970) - 1, 1), 0x7FEFFFFFFFFFFFFF},
      {"an integer denominator of 7", ratio(mpz_class(22), 7), 0x4009249249249249},
  };
  for (const Case& c : cases) {
    auto rounded = round_to_binary64(c.x);
    ASSERT_TRUE(rounded) << c.name;
    EXPECT_EQ(bits_of(*rounded), c.bits) << c.name << std::hex << " got " << bits_of(*rounded);
  }
}

TEST(Binary64Rounding, RefusesWhatWouldBeInfinite) {
  const Rat outside[] = {
      ratio(power_of_two(1024) - power_of_two(970), 1),   // halfway: ties up to 2^1024
      ratio(-(power_of_two(1024) - power_of_two(970)), 1),
      ratio(power_of_two(1024), 1),                        // the exponent alone is too large
      ratio(power_of_two(2000) + 1, 3),
  };
  for (const Rat& x : outside) {
    auto rounded = round_to_binary64(x);
    ASSERT_FALSE(rounded) << x.numerator().get_str();
    EXPECT_EQ(rounded.error(), "exact weight rounds outside binary64");
  }
}

// Every binary64 comes back as itself; the midpoint of two neighbours goes to the even one, and a
// hair off the midpoint to the nearer one.
TEST(Binary64Rounding, AgreesWithTheNeighboursOfRandomValues) {
  std::mt19937_64 random(109);
  for (int i = 0; i < 4000; ++i) {
    // The mask clears the sign and the lowest exponent bit, so the exponent is never all ones and
    // the value is finite.
    double x = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFull);
    if (i % 4 == 0) x = -x;
    const double next = std::nextafter(x, std::numeric_limits<double>::infinity());
    // The largest finite value has no finite neighbour above it.
    if (!std::isfinite(next)) continue;
    auto same = round_to_binary64(exact(x));
    ASSERT_TRUE(same);
    // A rational zero has no sign, so -0.0 comes back as +0.0.
    EXPECT_EQ(bits_of(*same), bits_of(x == 0.0 ? 0.0 : x));

    const Rat midpoint = rat_mul(rat_add_sub(exact(x), exact(next), false), ratio(1, 2));
    // Neighbouring doubles differ in their last bit, so exactly one of the two is even.
    const double even = (bits_of(std::fabs(x)) & 1) == 0 ? x : next;
    auto tie = round_to_binary64(midpoint);
    ASSERT_TRUE(tie);
    EXPECT_EQ(*tie, even) << std::hexfloat << x;

    // 2^-1200 is far below half the smallest gap, 2^-1075, so it leaves the midpoint without
    // passing either neighbour.
    const Rat hair = ratio(1, power_of_two(1200));
    auto above = round_to_binary64(rat_add_sub(midpoint, hair, false));
    auto below = round_to_binary64(rat_add_sub(midpoint, hair, true));
    ASSERT_TRUE(above && below);
    EXPECT_EQ(*above, next) << std::hexfloat << x;
    EXPECT_EQ(*below, x) << std::hexfloat << x;
  }
}

TEST(Binary64Rounding, TheModelReaderRoundsItsExactTotalsTheSameWay) {
  std::mt19937_64 random(1074);
  for (int i = 0; i < 2000; ++i) {
    mpz_class units;
    // Units are 2^-1074, so totals from 2^2098 units up are out of range; shifts up to 2099 reach
    // both sides of that limit.
    units = mpz_class(static_cast<unsigned long>(random())) << static_cast<unsigned long>(random() % 2100);
    if (i % 3 == 0) units = -units;
    // A small addend moves some totals just off a tie, where the lowest bits must still decide.
    units += static_cast<long>(random() % 7);
    const auto via_reader = exact_dyadic_to_f64(units);
    const auto direct = round_to_binary64(ratio(units, power_of_two(1074)));
    // Both routes must also refuse the same totals; after this, checking one result for a value
    // covers both.
    ASSERT_EQ(via_reader.has_value(), direct.has_value()) << units.get_str();
    if (direct) {
      EXPECT_EQ(bits_of(*via_reader), bits_of(*direct)) << units.get_str();
    }
  }
}

}  // namespace
}  // namespace tavn
