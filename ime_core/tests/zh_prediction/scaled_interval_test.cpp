// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/scaled_interval.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Pins scaled arithmetic to written-out results: single numbers rounded in both directions,
// intervals whose ends round outward, and enclosures of whole counts. Tables of cases drive the
// tests; apply turns an Op into a call so that one loop serves four operations, and text_of
// reduces a result to a string so that success and failure share one comparison. Combined
// operations are not given literal answers but compared with the separate operations they stand
// for, including which failure is reported. The closing test covers the cancel flag.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kLargest = 0x1.fffffffffffffp0;  // the largest binary64 below 2
constexpr ScaledNumber kZero{};
constexpr ScaledNumber kOne{1.0, 0};

// These four texts are compared word for word with the failures' own, so rewording a message in
// the library means changing it here as well.
const char* const kInverted = "scaled interval endpoints are inverted";
const char* const kSigRange = "assertion failed: (SIG_MIN..=SIG_LIMIT).contains(&sig)";
const char* const kExponentRange = "scaled interval exponent is outside the supported i64 range";
const char* const kUnproven = "numerically_unproven: denominator lower bound is zero";

// "value" for a success, else the failure's text.
template <class T>
std::string text_of(const PredictionResult<T>& result) {
  // A success shows only that there is a value, not which one, so tests that care about the number
  // compare it separately.
  return result ? "value" : result.error().text;
}

enum class Op { add, mul, div, sub };

// Each operation takes the rounding direction as an argument, so a caller runs the same operands
// twice to get both ends.
PredictionResult<ScaledNumber> apply(Op op, ScaledNumber x, ScaledNumber y, Rounding rounding) {
  switch (op) {
    case Op::add:
      return scaled_add(x, y, rounding);
    case Op::mul:
      return scaled_mul(x, y, rounding);
    case Op::div:
      return scaled_div(x, y, rounding);
    // Subtraction leaves the switch for the return below it, which gives the function a return on
    // every path.
    case Op::sub:
      break;
  }
  return scaled_sub_saturating(x, y, rounding);
}

// down and up are the two answers expected for the same operands. They are equal exactly where the
// result needs no rounding.
struct RoundingCase {
  const char* name;
  Op op;
  ScaledNumber x;
  ScaledNumber y;
  ScaledNumber down;
  ScaledNumber up;
};

TEST(ScaledNumber, RoundsEachOperationOutward) {
  // Significands from 1 up to 2 lie 2^-52 apart, so 1 + 2^-60 gives 1 rounded down and 1 + 2^-52
  // rounded up, however small the added part is. A carry moves the exponent: 1.5 + 1.75 = 3.25 is
  // 1.625 at exponent 1. Just below a power of two the spacing halves, so 1 - 2^-60 rounds down to
  // the largest significand at exponent -1. Subtraction stops at zero instead of going negative.
  const std::vector<RoundingCase> cases = {
      {"1 + 2^-60", Op::add, kOne, {1.0, -60}, kOne, {1.0 + 0x1p-52, 0}},
      {"1 + 2^-70", Op::add, kOne, {1.0, -70}, kOne, {1.0 + 0x1p-52, 0}},
      {"2^-70 + 1", Op::add, {1.0, -70}, kOne, kOne, {1.0 + 0x1p-52, 0}},
      {"1 + 2^-53 ties down", Op::add, kOne, {1.0, -53}, kOne, {1.0 + 0x1p-52, 0}},
      {"1 + 2^-52 exact", Op::add, kOne, {1.0, -52}, {1.0 + 0x1p-52, 0}, {1.0 + 0x1p-52, 0}},
      {"successor by a carry", Op::add, {kLargest, 5}, {1.0, -100}, {kLargest, 5}, {1.0, 6}},
      {"successor with a 63 gap", Op::add, {kLargest, 5}, {1.0, -58}, {kLargest, 5}, {1.0, 6}},
      {"1 + 1", Op::add, kOne, kOne, {1.0, 1}, {1.0, 1}},
      {"1.5 + 1.75 carries", Op::add, {1.5, 0}, {1.75, 0}, {1.625, 1}, {1.625, 1}},
      {"zero + x", Op::add, kZero, {1.25, -9}, {1.25, -9}, {1.25, -9}},
      {"1.5 x 1.5", Op::mul, {1.5, 3}, {1.5, -1}, {1.125, 3}, {1.125, 3}},
      {"(1 + 2^-52)^2", Op::mul, {1.0 + 0x1p-52, 0}, {1.0 + 0x1p-52, 0}, {1.0 + 0x1p-51, 0},
       {1.0 + 0x1p-51 + 0x1p-52, 0}},
      {"largest^2", Op::mul, {kLargest, 0}, {kLargest, 0}, {0x1.ffffffffffffep0, 1}, {kLargest, 1}},
      {"x x zero", Op::mul, {1.5, 7}, kZero, kZero, kZero},
      {"1 / 3", Op::div, kOne, {1.5, 1}, {0x1.5555555555555p0, -2}, {0x1.5555555555556p0, -2}},
      {"1.5 / 1.5", Op::div, {1.5, 0}, {1.5, 0}, kOne, kOne},
      {"1 / 1.5 takes an exponent below", Op::div, kOne, {1.5, 0}, {0x1.5555555555555p0, -1},
       {0x1.5555555555556p0, -1}},
      {"largest / 1", Op::div, {kLargest, 4}, {1.0, 2}, {kLargest, 2}, {kLargest, 2}},
      {"1 / largest", Op::div, kOne, {kLargest, 0}, {1.0, -1}, {1.0 + 0x1p-52, -1}},
      {"zero / x", Op::div, kZero, {1.5, 0}, kZero, kZero},
      {"predecessor far below", Op::sub, {1.0, 5}, {1.0, -100}, {kLargest, 4}, {1.0, 5}},
      {"predecessor with a 63 gap", Op::sub, {1.0, 63}, {1.0, 0}, {kLargest, 62}, {1.0, 63}},
      {"predecessor of a fraction", Op::sub, {1.5, 0}, {1.0, -80}, {1.5 - 0x1p-52, 0}, {1.5, 0}},
      {"1.5 - 1 exact", Op::sub, {1.5, 0}, kOne, {1.0, -1}, {1.0, -1}},
      {"1 - 2^-60", Op::sub, kOne, {1.0, -60}, {kLargest, -1}, kOne},
      {"x - x saturates", Op::sub, {1.25, 3}, {1.25, 3}, kZero, kZero},
      {"x - larger saturates", Op::sub, {1.25, 3}, {1.0, 4}, kZero, kZero},
      {"x - zero", Op::sub, {1.25, 3}, kZero, {1.25, 3}, {1.25, 3}},
      {"zero - x", Op::sub, kZero, {1.25, 3}, kZero, kZero},
      {"near the top exponent", Op::add, {1.0, kMax - 1}, {1.0, kMax - 1}, {1.0, kMax}, {1.0, kMax}},
      {"near the bottom exponent", Op::mul, {1.0, kMin + 10}, {1.0, -10}, {1.0, kMin}, {1.0, kMin}},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto down = apply(c.op, c.x, c.y, Rounding::down);
    const auto up = apply(c.op, c.x, c.y, Rounding::up);
    // The assertions stop the test before an empty result is dereferenced below.
    ASSERT_TRUE(down.has_value()) << down.error().text;
    ASSERT_TRUE(up.has_value()) << up.error().text;
    // Streaming the significand and exponent shows the number actually obtained when a case fails.
    EXPECT_EQ(*down, c.down) << down->significand << " " << down->exponent;
    EXPECT_EQ(*up, c.up) << up->significand << " " << up->exponent;
  }
}

// The direction belongs to the case because a fault can depend on it. Adding 1 to the largest
// significand at kMax leaves the range only when rounded up; rounded down, the larger operand is
// itself the answer.
struct FaultCase {
  const char* name;
  Op op;
  ScaledNumber x;
  ScaledNumber y;
  Rounding rounding;
  const char* text;
};

TEST(ScaledNumber, ReportsBrokenInvariantsAsFailures) {
  // The product case reaches 2.25, whose carry asks for exponent kMax + 1. In the first quotient
  // case 1 / 1.5 is below 1, so normalising asks for kMin - 1. Neither may wrap round the i64
  // range; both have to come back as failures.
  const std::vector<FaultCase> cases = {
      {"sum past the top exponent", Op::add, {kLargest, kMax}, {1.0, kMax - 60}, Rounding::up, kExponentRange},
      {"successor past the top exponent", Op::add, {kLargest, kMax}, {1.0, 0}, Rounding::up, kExponentRange},
      {"product past the top exponent", Op::mul, {1.5, kMax}, {1.5, 0}, Rounding::down, kExponentRange},
      {"product below the bottom exponent", Op::mul, {1.0, kMin}, {1.0, -1}, Rounding::down, kExponentRange},
      {"quotient below the bottom exponent", Op::div, {1.0, kMin}, {1.5, 0}, Rounding::down, kExponentRange},
      {"quotient past the top exponent", Op::div, {1.0, kMax}, {1.0, -1}, Rounding::up, kExponentRange},
      {"division by zero", Op::div, kOne, kZero, Rounding::down, "assertion failed: !rhs.is_zero()"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_of(apply(c.op, c.x, c.y, c.rounding)), c.text);
  }
}

TEST(ScaledNumber, OrdersZeroFirstThenByExponentThenSignificand) {
  // No exponent is lower than kMin, so comparing exponents alone could not put zero below this
  // number. Zero has to be recognised before the exponents are looked at.
  EXPECT_EQ(compare_scaled(kZero, {1.0, kMin}), std::strong_ordering::less);
  EXPECT_EQ(compare_scaled({1.0, kMin}, kZero), std::strong_ordering::greater);
  EXPECT_EQ(compare_scaled(kZero, kZero), std::strong_ordering::equal);
  // The exponent decides before the significand: the largest significand at exponent -1 is still
  // just under 1.
  EXPECT_EQ(compare_scaled({kLargest, -1}, {1.0, 0}), std::strong_ordering::less);
  EXPECT_EQ(compare_scaled({1.5, 2}, {1.25, 2}), std::strong_ordering::greater);
  EXPECT_EQ(compare_scaled({1.5, 2}, {1.5, 2}), std::strong_ordering::equal);
}

struct WellFormedCase {
  const char* name;
  ScaledInterval interval;
  const char* fault;  // nullptr: well-formed
};

TEST(ScaledInterval, ChecksEndpointsAndSignificands) {
  // A non-zero end must have its significand in [1, 2), which gives each value one form only.
  // Negative zero equals zero in a floating-point comparison, yet it is refused, so the check must
  // tell the two apart. Ends may be equal, and zero may lie below a non-zero upper end, but not
  // above a non-zero lower one.
  const std::vector<WellFormedCase> cases = {
      {"zero", ScaledInterval::zero(), nullptr},
      {"one", ScaledInterval::one(), nullptr},
      {"zero below non-zero", {kZero, {1.5, -3}}, nullptr},
      {"equal ends", {{1.5, -3}, {1.5, -3}}, nullptr},
      {"non-zero above zero", {{1.5, -3}, kZero}, kInverted},
      {"larger exponent below", {{1.0, 2}, {kLargest, 1}}, kInverted},
      {"larger significand below", {{1.5, 2}, {1.25, 2}}, kInverted},
      {"significand of 2", {kOne, {2.0, 0}}, kSigRange},
      {"significand below 1", {{0.75, 0}, kOne}, kSigRange},
      {"negative zero", {{-0.0, 0}, kOne}, kSigRange},
      {"negative significand", {kZero, {-1.5, 0}}, kSigRange},
  };
  for (const WellFormedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = c.fault == nullptr ? "value" : c.fault;
    // The same text is expected from the check and from the four operations below, so the
    // operations must pass on the operand's fault unchanged. The interval takes the left place in
    // some and the right in others, so both operands are covered.
    EXPECT_EQ(text_of(check_scaled_interval(c.interval)), expected);
    EXPECT_EQ(text_of(interval_add(ScaledInterval::one(), c.interval)), expected);
    EXPECT_EQ(text_of(interval_mul(c.interval, ScaledInterval::one())), expected);
    // The interval is the numerator here. As a denominator, the well-formed cases with a zero
    // lower end would fail for a different reason.
    EXPECT_EQ(text_of(interval_div(c.interval, ScaledInterval::one())), expected);
    // One minus an interval reaching above 1 still gives a value, since the difference stops at
    // zero.
    EXPECT_EQ(text_of(interval_sub_saturating(ScaledInterval::one(), c.interval)), expected);
  }
  // An interval counts as zero only when its upper end is zero too.
  EXPECT_FALSE((ScaledInterval{kZero, {1.5, -3}}).is_zero());
  EXPECT_TRUE(ScaledInterval::zero().is_zero());
}

TEST(ScaledInterval, PairsEndpointsWithTheirRoundings) {
  // As plain numbers a is [1, 1.5] and b is [2^-60, 0.5]. The tiny lower end of b forces rounding
  // at one end while the other stays exact.
  const ScaledInterval a{{1.0, 0}, {1.5, 0}};
  const ScaledInterval b{{1.0, -60}, {1.0, -1}};
  // The lower end 1 + 2^-60 rounds down to 1; the upper end 1.5 + 0.5 is exactly 2, written as 1.0
  // at exponent 1.
  EXPECT_EQ(*interval_add(a, b), (ScaledInterval{{1.0, 0}, {1.0, 1}}));
  // With the tiny amount at both ends, the lower end falls back to 1 and the upper end moves one
  // ulp past 1.5.
  EXPECT_EQ(*interval_add(a, ScaledInterval{{1.0, -60}, {1.0, -60}}),
            (ScaledInterval{{1.0, 0}, {1.5 + 0x1p-52, 0}}));
  // For non-negative intervals the lower ends multiply to the lower end and the upper ends to the
  // upper: 1 x 2^-60 and 1.5 x 0.5 = 0.75, which is 1.5 at exponent -1.
  EXPECT_EQ(*interval_mul(a, b), (ScaledInterval{{1.0, -60}, {1.5, -1}}));
  EXPECT_EQ(*interval_mul(ScaledInterval{kZero, {1.5, 0}}, b), (ScaledInterval{kZero, {1.5, -1}}));
  // The quotient's lower end divides by the denominator's upper end.
  EXPECT_EQ(*interval_div(a, ScaledInterval{{1.0, 0}, {1.5, 1}}),
            (ScaledInterval{{0x1.5555555555555p0, -2}, {1.5, 0}}));
  // The difference's lower end subtracts the other's upper end.
  EXPECT_EQ(*interval_sub_saturating(a, ScaledInterval{{1.0, -1}, {1.0, 0}}), (ScaledInterval{kZero, {1.0, 0}}));
}

TEST(ScaledInterval, DivisionRefusesAZeroLowerDenominatorAfterCheckingTheNumerator) {
  const ScaledInterval inverted{{1.5, 0}, {1.0, 0}};
  const ScaledInterval open_below{kZero, {1.0, 0}};
  // The true divisor could be arbitrarily close to zero, so no finite upper end could be vouched
  // for. A zero lower end is enough to refuse, even with a positive upper one.
  EXPECT_EQ(interval_div(ScaledInterval::one(), open_below).error().text, kUnproven);
  EXPECT_EQ(interval_div(ScaledInterval::one(), ScaledInterval::zero()).error().text, kUnproven);
  // Both operands are at fault here, and the numerator's is the one reported.
  EXPECT_EQ(interval_div(inverted, open_below).error().text, kInverted);
  // This denominator has a lower end of 1.5, so it is not the zero test that stops it but the
  // check of its ends.
  EXPECT_EQ(interval_div(ScaledInterval::one(), inverted).error().text, kInverted);
}

struct IntegerCase {
  std::uint64_t n;
  ScaledInterval enclosure;
};

TEST(ScaledInterval, EnclosesIntegersInFiftyThreeBits) {
  // 6 is 1.5 x 2^2, and 2^53 - 1 is the largest significand at exponent 52. From 2^53 on, the
  // representable numbers lie 2 apart, so 2^53 + 1 falls between its neighbours while 2^53 + 2 is
  // a point again. The largest 64-bit count lies between 2^64 - 2^11 and 2^64, so the upper
  // exponent reaches 64 although the count itself stays below 2^64.
  const std::vector<IntegerCase> cases = {
      {0, ScaledInterval::zero()},
      {1, ScaledInterval::one()},
      {6, ScaledInterval::point({1.5, 2})},
      {(std::uint64_t{1} << 53) - 1, ScaledInterval::point({kLargest, 52})},
      {std::uint64_t{1} << 53, ScaledInterval::point({1.0, 53})},
      {(std::uint64_t{1} << 53) + 1, {{1.0, 53}, {1.0 + 0x1p-52, 53}}},
      {(std::uint64_t{1} << 53) + 2, ScaledInterval::point({1.0 + 0x1p-52, 53})},
      {std::numeric_limits<std::uint64_t>::max(), {{kLargest, 63}, {1.0, 64}}},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(integer_interval(c.n), c.enclosure);
  }
}

TEST(ScaledInterval, IntegerRatiosAndCounts) {
  EXPECT_EQ(*integer_ratio(0, 5), ScaledInterval::zero());
  EXPECT_EQ(integer_ratio(5, 0).error().text, kUnproven);
  EXPECT_EQ(*integer_ratio(1, 3), (ScaledInterval{{0x1.5555555555555p0, -2}, {0x1.5555555555556p0, -2}}));
  // 6 / 4 is exactly 1.5, so the ratio must be a single point and not a pair of neighbours.
  EXPECT_EQ(*integer_ratio(6, 4), ScaledInterval::point({1.5, 0}));
  // 64 is 2^6, so only the exponents move, by 6, and nothing is rounded.
  EXPECT_EQ(*scale_interval_by_count(ScaledInterval{{1.5, 0}, {1.75, 0}}, 64),
            (ScaledInterval{{1.5, 6}, {1.75, 6}}));
  // A count of zero gives the zero interval, not an interval with a positive upper end.
  EXPECT_EQ(*scale_interval_by_count(ScaledInterval::one(), 0), ScaledInterval::zero());
  EXPECT_EQ(scale_interval_by_count(ScaledInterval{{1.5, 0}, kZero}, 3).error().text, kInverted);
}

// The share is factor x mass / total, and n is the count that multiplies it afterwards.
struct ScaledShareCase {
  const char* name;
  ScaledInterval factor;
  ScaledInterval mass;
  ScaledInterval total;
  std::uint64_t n;
};

// The one-step form against the three operations it stands for: the same endpoints, or the
// failure the first failing one gives.
TEST(ScaledInterval, ScaledShareIsTheQuotientProductAndCountInOneStep) {
  const ScaledInterval third = *integer_ratio(1, 3);
  const ScaledInterval inverted{{1.5, 0}, {1.0, 0}};
  const ScaledInterval open_below{kZero, {1.0, 0}};
  // A point whose ends are in order, so only the range of the significand can fail it.
  const ScaledInterval bad_significand{{3.0, 0}, {3.0, 0}};
  // The cases with a single broken operand show that its fault is passed on. The case with an
  // inverted mass and a zero total has two, and the quotient's numerator check has to win. The
  // exponent cases fail in the quotient or the product, before the count is applied.
  const std::vector<ScaledShareCase> cases = {
      {"rounded outward", third, {{1.25, -7}, {1.5, -7}}, {{1.75, 3}, {1.875, 3}}, 64},
      {"exact", ScaledInterval::one(), ScaledInterval::point({1.5, -2}), ScaledInterval::point({1.5, 0}), 64},
      {"zero mass", third, ScaledInterval::zero(), ScaledInterval::one(), 64},
      {"zero factor", ScaledInterval::zero(), third, ScaledInterval::one(), 64},
      {"zero count", third, third, ScaledInterval::one(), 0},
      {"large count", third, third, third, ~std::uint64_t{0}},
      {"tiny", {{1.0, -4000}, {1.5, -4000}}, {{1.1, -900}, {1.2, -900}}, {{1.0, 100}, {1.3, 100}}, 3},
      {"zero lower total", third, third, open_below, 64},
      {"zero total", third, third, ScaledInterval::zero(), 64},
      {"inverted mass before a zero total", third, inverted, ScaledInterval::zero(), 64},
      {"inverted total", third, third, inverted, 64},
      {"inverted factor", inverted, third, ScaledInterval::one(), 64},
      {"broken significand", bad_significand, third, ScaledInterval::one(), 64},
      {"exponent overflow", {{1.0, kMax}, {1.0, kMax}}, ScaledInterval::one(), {{1.0, -1}, {1.0, -1}}, 64},
      {"exponent underflow", {{1.0, kMin}, {1.0, kMin}}, {{1.0, -1}, {1.0, -1}}, ScaledInterval::one(), 64},
  };
  for (const ScaledShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto one_step = interval_scaled_share(c.factor, c.mass, c.total, c.n);
    // The reference runs in a fixed order: quotient, product, count. A step runs only if the one
    // before gave a value, so the first failure is carried through to scaled.
    PredictionResult<ScaledInterval> share = interval_div(c.mass, c.total);
    if (share) share = interval_mul(c.factor, *share);
    // Starts as a copy so that share keeps the unscaled result, which is compared on its own
    // below.
    PredictionResult<ScaledInterval> scaled = share;
    if (scaled) scaled = scale_interval_by_count(*share, c.n);
    if (!scaled) {
      ASSERT_FALSE(one_step.has_value());
      // Whole errors are compared rather than texts, so the one-step form must fail in the same
      // way and not merely fail.
      EXPECT_EQ(one_step.error(), scaled.error());
      continue;
    }
    ASSERT_TRUE(one_step.has_value()) << one_step.error().text;
    EXPECT_EQ(one_step->share, *share);
    EXPECT_EQ(one_step->scaled, *scaled);
  }
}

TEST(ScaledInterval, ProductSumIsTheProductThenTheSumBitForBit) {
  const ScaledInterval third = *integer_ratio(1, 3);
  const ScaledInterval seventh = *integer_ratio(1, 7);
  const ScaledInterval inverted{{1.5, 0}, {1.0, 0}};
  struct Case {
    const char* name;
    ScaledInterval sum, a, b;
  };
  // The exponents 80 and -80 put one term far below the other's last bit, where it still has to
  // push an end outward. In the carrying case two significands just under 2 multiply to just under
  // 4, which moves the product from exponent 3 to 4 before the sum is added.
  const std::vector<Case> cases = {
      {"both rounded", third, seventh, {{1.25, -7}, {1.5, -7}}},
      {"zero sum", ScaledInterval::zero(), third, seventh},
      {"zero product", third, ScaledInterval::zero(), seventh},
      {"product far below the sum", {{1.0, 80}, {1.5, 80}}, third, seventh},
      {"sum far below the product", {{1.0, -80}, {1.5, -80}}, third, seventh},
      {"product carries", ScaledInterval::point({kLargest, 0}), ScaledInterval::point({kLargest, 0}),
       ScaledInterval::point({kLargest, 3})},
      {"inverted factor", third, inverted, seventh},
      {"inverted sum", inverted, third, seventh},
      {"exponent overflow", third, {{1.0, kMax}, {1.0, kMax}}, {{1.0, 1}, {1.0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The product rounds first and the sum then rounds again. A fused form that rounded once could
    // be closer to the truth and would still fail here.
    PredictionResult<ScaledInterval> two_steps = interval_mul(c.a, c.b);
    if (two_steps) two_steps = interval_add(c.sum, *two_steps);
    // The one-step form writes into its first argument, so each case works on a copy and c.sum
    // stays available for the comparison.
    ScaledInterval sum = c.sum;
    const auto one_step = interval_add_product_cancellable(sum, c.a, c.b, nullptr);
    if (!two_steps) {
      ASSERT_FALSE(one_step.has_value());
      EXPECT_EQ(one_step.error(), two_steps.error());
      EXPECT_EQ(sum, c.sum);  // untouched on a failure
      continue;
    }
    ASSERT_TRUE(one_step.has_value()) << one_step.error().text;
    EXPECT_EQ(sum, *two_steps);
  }
  CancelFlag set{1};
  ScaledInterval sum = third;
  // The operands are well-formed and would give a value, so the cancellation can come only from
  // the flag.
  EXPECT_TRUE(interval_add_product_cancellable(sum, third, third, &set).error().is_cancelled());
  EXPECT_EQ(sum, third);
}

TEST(ScaledInterval, CancellableFormsTestTheFlag) {
  CancelFlag set{1};
  CancelFlag clear{0};
  const ScaledInterval a{{1.0, 0}, {1.5, 0}};
  using Call = std::function<PredictionResult<ScaledInterval>(const CancelFlag*)>;
  // Each call is paired with the plain operation's result, worked out once while the table is
  // built. The ratio with a zero denominator is there on purpose: its plain result is a failure,
  // which a clear flag must leave as it is and a set flag must replace.
  const std::vector<std::pair<Call, PredictionResult<ScaledInterval>>> calls = {
      {[&](const CancelFlag* c) { return interval_add_cancellable(a, a, c); }, interval_add(a, a)},
      {[&](const CancelFlag* c) { return interval_mul_cancellable(a, a, c); }, interval_mul(a, a)},
      {[&](const CancelFlag* c) { return integer_ratio_cancellable(1, 3, c); }, integer_ratio(1, 3)},
      {[&](const CancelFlag* c) { return integer_ratio_cancellable(1, 0, c); }, integer_ratio(1, 0)},
  };
  for (const auto& [call, plain] : calls) {
    EXPECT_TRUE(call(&set).error().is_cancelled());
    // A clear flag and a null one must both change nothing, down to the error.
    EXPECT_EQ(call(&clear), plain);
    EXPECT_EQ(call(nullptr), plain);
  }
}

}  // namespace
}  // namespace tavn
