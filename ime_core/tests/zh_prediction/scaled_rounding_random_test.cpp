// SPDX-License-Identifier: Apache-2.0
// Every endpoint the arithmetic produces must be the exact rational result rounded to 53 bits in
// its direction: at or below the exact value with the next number above it beyond, or the mirror
// image for upward rounding.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {
namespace {

constexpr std::uint64_t kSigMin = std::uint64_t{1} << 52;

std::uint64_t integer_significand(ScaledNumber x) {
  return (std::bit_cast<std::uint64_t>(x.significand) & (kSigMin - 1)) | kSigMin;
}

// m x 2^power, exactly.
mpq_class scaled_value(std::uint64_t m, std::int64_t power) {
  mpq_class value{mpz_class(static_cast<unsigned long>(m))};
  if (power >= 0) {
    mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
  } else {
    mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
  }
  return value;
}

// The value of x with its exponent taken relative to base, keeping the rationals small.
mpq_class exact(ScaledNumber x, std::int64_t base) {
  if (x.is_zero()) return 0;
  return scaled_value(integer_significand(x), x.exponent - base - 52);
}

// The neighbours of a non-zero x: the next scaled numbers below and above it.
std::pair<mpq_class, mpq_class> neighbours(ScaledNumber x, std::int64_t base) {
  const std::uint64_t m = integer_significand(x);
  const std::int64_t power = x.exponent - base - 52;
  mpq_class below = m == kSigMin ? scaled_value(2 * m - 1, power - 1) : scaled_value(m - 1, power);
  return {below, scaled_value(m + 1, power)};
}

::testing::AssertionResult rounds_to(const PredictionResult<ScaledNumber>& result, const mpq_class& truth,
                                     Rounding rounding, std::int64_t base) {
  if (!result) return ::testing::AssertionFailure() << result.error().text;
  const mpq_class got = exact(*result, base);
  if (result->is_zero()) {
    if (truth <= 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "zero for " << truth.get_str();
  }
  const auto [below, above] = neighbours(*result, base);
  const bool ok = rounding == Rounding::down ? got <= truth && truth < above : below < truth && truth <= got;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.get_str() << " for " << truth.get_str();
}

struct Operands {
  ScaledNumber x;
  ScaledNumber y;
  std::int64_t base;  // x's exponent sits near it
};

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  Operands next(int round) {
    const std::int64_t base = std::uniform_int_distribution<std::int64_t>(-(std::int64_t{1} << 40),
                                                                          std::int64_t{1} << 40)(random_);
    std::int64_t gap = 0;
    switch (round % 3) {
      case 0:  // equal exponents
        break;
      case 1:  // close: the sum or difference keeps bits of both
        gap = std::uniform_int_distribution<std::int64_t>(-60, 60)(random_);
        break;
      default:  // far: the smaller operand only decides the rounding
        gap = std::uniform_int_distribution<std::int64_t>(61, 200)(random_) * (coin() ? 1 : -1);
        break;
    }
    return {number(base), number(base + gap), base};
  }

 private:
  bool coin() { return (random_() & 1) != 0; }

  // Significands favour the ends of [1, 2) and short patterns, where carries and ties happen.
  ScaledNumber number(std::int64_t exponent) {
    std::uint64_t fraction = random_() & (kSigMin - 1);
    switch (random_() % 6) {
      case 0:
        fraction = 0;
        break;
      case 1:
        fraction = (kSigMin - 1) - (random_() % 4);
        break;
      case 2:
        fraction &= ~((std::uint64_t{1} << (random_() % 52)) - 1);  // few low bits
        break;
      default:
        break;
    }
    return {std::bit_cast<double>(0x3FF0000000000000 | fraction), exponent};
  }

  std::mt19937_64 random_;
};

TEST(ScaledRounding, EveryEndpointIsTheExactResultRoundedOutward) {
  OperandSource source(0x5CA1ED);
  constexpr int kOperands = 200000;
  for (int round = 0; round < kOperands; ++round) {
    const Operands o = source.next(round);
    const mpq_class x = exact(o.x, o.base);
    const mpq_class y = exact(o.y, o.base);
    mpq_class difference = x - y;
    if (difference < 0) difference = 0;
    const mpq_class sum = x + y;
    const mpq_class product = x * y;
    const mpq_class quotient = x / y;
    for (const Rounding rounding : {Rounding::down, Rounding::up}) {
      ASSERT_TRUE(rounds_to(scaled_add(o.x, o.y, rounding), sum, rounding, o.base)) << round;
      ASSERT_TRUE(rounds_to(scaled_sub_saturating(o.x, o.y, rounding), difference, rounding, o.base)) << round;
      // A product's exponent is the sum of two near base, a quotient's the difference.
      ASSERT_TRUE(rounds_to(scaled_mul(o.x, o.y, rounding), product, rounding, 2 * o.base)) << round;
      ASSERT_TRUE(rounds_to(scaled_div(o.x, o.y, rounding), quotient, rounding, 0)) << round;
    }
  }
}

TEST(ScaledRounding, IntervalEndpointsPairWithTheirDirections) {
  OperandSource source(0xB0B);
  for (int round = 0; round < 20000; ++round) {
    const Operands o = source.next(round);
    const ScaledInterval a = ScaledInterval::point(o.x);
    const ScaledInterval b = ScaledInterval::point(o.y);
    const auto sum = interval_add(a, b);
    const auto product = interval_mul(a, b);
    const auto quotient = interval_div(a, b);
    ASSERT_TRUE(sum && product && quotient);
    EXPECT_EQ(sum->lo, *scaled_add(o.x, o.y, Rounding::down));
    EXPECT_EQ(sum->hi, *scaled_add(o.x, o.y, Rounding::up));
    EXPECT_EQ(product->lo, *scaled_mul(o.x, o.y, Rounding::down));
    EXPECT_EQ(product->hi, *scaled_mul(o.x, o.y, Rounding::up));
    EXPECT_EQ(quotient->lo, *scaled_div(o.x, o.y, Rounding::down));
    EXPECT_EQ(quotient->hi, *scaled_div(o.x, o.y, Rounding::up));
  }
}

TEST(ScaledRounding, IntegerRatiosBelowTwoToTheFiftyThree) {
  std::mt19937_64 random(0x1A7105);
  for (int round = 0; round < 200000; ++round) {
    // Mixed magnitudes: each side draws its own bit length.
    const auto draw = [&random] {
      const unsigned bits = 1 + static_cast<unsigned>(random() % 53);
      return (random() & ((std::uint64_t{1} << bits) - 1)) | (std::uint64_t{1} << (bits - 1));
    };
    const std::uint64_t n = round % 17 == 0 ? 0 : draw();
    const std::uint64_t d = draw();
    const auto ratio = integer_ratio(n, d);
    ASSERT_TRUE(ratio.has_value()) << n << "/" << d;
    mpq_class truth(mpz_class(static_cast<unsigned long>(n)), mpz_class(static_cast<unsigned long>(d)));
    truth.canonicalize();
    ASSERT_TRUE(rounds_to(ratio->lo, truth, Rounding::down, 0)) << n << "/" << d;
    ASSERT_TRUE(rounds_to(ratio->hi, truth, Rounding::up, 0)) << n << "/" << d;
  }
}

// Counts up to 2^53 take a shortcut through one hardware division; it must give the endpoints of
// the interval quotient of the two enclosures, at binade edges, exact quotients and the ends of
// the range, and beyond the range, where the enclosures are no longer points.
TEST(ScaledRounding, IntegerRatiosMatchTheQuotientOfTheirEnclosures) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 53;
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {1, 1}, {6, 4}, {1, 3}, {2, 3}, {kTop, 1}, {1, kTop}, {kTop, kTop}, {kTop - 1, kTop}, {kTop, kTop - 1},
      {kTop - 1, 1}, {1, kTop - 1}, {kTop - 1, kTop - 2}, {kTop + 1, 3}, {3, kTop + 1}, {~std::uint64_t{0}, 7},
      {7, ~std::uint64_t{0}}, {0, 9}, {1, 2}, {3, 2}, {(kTop / 2) + 1, kTop / 2}, {1023, 1024}, {1025, 1024},
      {123456789, 1000000007}, {kTop - 3, 3},
  };
  const auto check = [](std::uint64_t n, std::uint64_t d) {
    const auto fast = integer_ratio(n, d);
    const auto slow = interval_div(integer_interval(n), integer_interval(d));
    ASSERT_TRUE(fast && slow) << n << "/" << d;
    EXPECT_EQ(*fast, *slow) << n << "/" << d;
  };
  for (const auto& [n, d] : cases) check(n, d);
  std::mt19937_64 random(0x5A7105);
  for (int round = 0; round < 200000; ++round) {
    const unsigned n_bits = 1 + static_cast<unsigned>(random() % 54);
    const unsigned d_bits = 1 + static_cast<unsigned>(random() % 54);
    const std::uint64_t n = random() >> (64 - n_bits);
    const std::uint64_t d = (random() >> (64 - d_bits)) | 1;
    check(n, d);
  }
  EXPECT_EQ(integer_ratio(5, 0).error().text, "numerically_unproven: denominator lower bound is zero");
  EXPECT_EQ(integer_ratio(0, 0).error().text, "numerically_unproven: denominator lower bound is zero");
}

}  // namespace
}  // namespace tavn
