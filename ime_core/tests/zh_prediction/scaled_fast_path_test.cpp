// SPDX-License-Identifier: Apache-2.0
// The inline operations answer from their branch-light common path and fall back to the
// step-by-step forms only off it. Both must agree bit for bit (significand bits and exponent of
// every end) and give the same status, so each case runs both and compares; the counts' enclosures
// and ratios are also checked against exact rationals.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {
namespace {

// Runs the inline interval operations and their scaled_steps counterparts on the same operands and
// compares the printed bits or failures of the two. Hand-picked edge cases and seeded random
// operands both go through expect_same_as_steps, whose count of successes lets the tests reject a
// run in which too few operations gave a value. Enclosures of whole counts are judged on their
// own: exact turns a scaled number into a rational, and tightest asks whether a neighbouring
// number would have fitted closer. The last test sets a cancel flag beforehand and expects it to
// outrank the result.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kLargest = 0x1.fffffffffffffp0;  // the largest binary64 below 2
// Neighbouring significands in [1, 2) lie 2^-52 apart, so 2^-51 above 1 is two steps up.
constexpr double kTwoUlps = 1.0 + 0x1p-51;
constexpr ScaledNumber kZero{};

// Prints the significand's 64 bits as a decimal integer, so 1.0 with exponent 0 reads
// 4607182418800017408e0. The number after the e is a power of two, not of ten.
std::string describe(ScaledNumber x) {
  return std::to_string(std::bit_cast<std::uint64_t>(x.significand)) + "e" + std::to_string(x.exponent);
}

std::string describe(const ScaledInterval& a) { return "[" + describe(a.lo) + ", " + describe(a.hi) + "]"; }

std::string describe(const ScaledShare& s) { return describe(s.share) + " " + describe(s.scaled); }

// Bit patterns, not values: +0.0 and -0.0, or two NaNs, must not pass for one another.
template <class T>
std::string describe(const PredictionResult<T>& result) {
  // Category and text both go into the string, so two failures compare equal only when they agree
  // in both.
  if (!result) return "fails " + std::to_string(static_cast<int>(result.error().category)) + " " + result.error().text;
  // A void result holds nothing to dereference. The constexpr test keeps the other branch from
  // being instantiated for it, which would not compile.
  if constexpr (std::is_void_v<T>) {
    return "ok";
  } else {
    return describe(*result);
  }
}

// The sum comes in by value, so the stepwise form changes a copy and the caller's operand stays as
// it was. The outcome travels through status because the return value is already taken by the sum.
ScaledInterval steps_product_sum(PredictionResult<void>& status, ScaledInterval sum, const ScaledInterval& a,
                                 const ScaledInterval& b) {
  status = scaled_steps::interval_add_product(sum, a, b);
  return sum;
}

// Every inline operation on (a, b, c) against its step-by-step form; returns how many ran on
// operands that gave a value, so that callers can tell the cases reached the common path.
int expect_same_as_steps(const ScaledInterval& a, const ScaledInterval& b, const ScaledInterval& c) {
  // The operands are traced as bits, so a failing random case can be rebuilt exactly from the log.
  SCOPED_TRACE("a " + describe(a) + " b " + describe(b) + " c " + describe(c));
  int values = 0;
  // Compares the two results and counts the fast one if it holds a value. A failure on both sides
  // still has to match, but adds nothing to the count.
  const auto same = [&values](const auto& fast, const auto& steps, const char* what) {
    EXPECT_EQ(describe(fast), describe(steps)) << what;
    values += fast.has_value() ? 1 : 0;
  };
  same(check_scaled_interval(a), scaled_steps::check_scaled_interval(a), "check");
  // The common path must be taken for exactly the operands the check passes.
  for (const ScaledInterval* operand : {&a, &b, &c}) {
    // The two answers are compared in both directions: a looser predicate would let broken
    // operands into the common path, a stricter one would send good operands round it.
    EXPECT_EQ(scaled_fast::well_formed(*operand), scaled_steps::check_scaled_interval(*operand).has_value());
  }
  same(interval_add(a, b), scaled_steps::interval_add(a, b), "sum");
  same(interval_mul(a, b), scaled_steps::interval_mul(a, b), "product");
  // With a null flag the cancellable forms have nothing to test, so they are held to the plain
  // stepwise result.
  same(interval_add_cancellable(a, b, nullptr), scaled_steps::interval_add(a, b), "cancellable sum");
  same(interval_mul_cancellable(a, b, nullptr), scaled_steps::interval_mul(a, b), "cancellable product");
  // Zero wipes the share out, 3 needs a real multiplication, and 64 is a power of two, which only
  // moves the exponent. All ones needs 64 bits, more than a significand holds, so that count is
  // itself rounded outward, to 2^64 - 2^11 below and 2^64 above.
  for (const std::uint64_t n : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{64}, ~std::uint64_t{0}}) {
    same(interval_scaled_share(a, b, c, n), scaled_steps::interval_scaled_share(a, b, c, n), "scaled share");
  }
  // The fused operation reads and overwrites its first argument, so it gets a copy of c. The
  // stepwise run below must start from the untouched c.
  ScaledInterval fused = c;
  const auto fused_status = interval_add_product_cancellable(fused, a, b, nullptr);
  PredictionResult<void> steps_status;
  const ScaledInterval stepped = steps_product_sum(steps_status, c, a, b);
  same(fused_status, steps_status, "product sum");
  EXPECT_EQ(describe(fused), describe(stepped)) << "product sum (the sum left unchanged on a failure)";
  // Ten comparisons feed the count: the check, two sums, two products, four shares and the product
  // sum.
  return values;
}

struct EdgeCase {
  const char* name;
  ScaledInterval a, b, c;
  bool some_value;  // some operation gives a value (the first operand is well-formed)
};

TEST(ScaledFastPath, AgreesWithTheStepsAtTheEdges) {
  const ScaledInterval one = ScaledInterval::one();
  // 1/3 is 1.333... times 2^-2, which has no finite binary form. The ends are the two neighbouring
  // significands around it, so arithmetic on this interval has to round.
  const ScaledInterval third{{0x1.5555555555555p0, -2}, {0x1.5555555555556p0, -2}};
  const ScaledInterval largest = ScaledInterval::point({kLargest, 0});
  // An upper end above a zero lower end is well-formed, yet it cannot serve as a total, since the
  // quotient would divide by zero.
  const ScaledInterval open_below{kZero, {1.5, 0}};
  // A gap is the difference between two exponents. Added to 1, the largest significand at 2^-52 is
  // just under two ulps, at 2^-53 just under one and at 2^-54 just under half. In the case where
  // the carry brings the exponents back, 1.5 x 1.5 = 2.25 at exponent kMin - 1 becomes 1.125 at
  // kMin, so the range may be judged only after normalising.
  const std::vector<EdgeCase> cases = {
      {"exact", one, one, one, true},
      {"rounded both ways", third, third, third, true},
      {"products carry to the next exponent", largest, largest, largest, true},
      {"sums carry to the next exponent", {{1.5, 0}, {1.75, 0}}, {{1.75, 0}, {1.75, 0}}, one, true},
      {"rounding up renormalises 2^53", largest, ScaledInterval::point({1.0, -60}), largest, true},
      {"two ulps apart",
       ScaledInterval::point({kTwoUlps, 0}),
       {{1.0, 0}, {kTwoUlps, 0}},
       {{1.0, 0}, {kTwoUlps, 0}},
       true},
      {"gap 52", one, ScaledInterval::point({kLargest, -52}), one, true},
      {"gap 53", one, ScaledInterval::point({kLargest, -53}), one, true},
      {"gap 54", one, ScaledInterval::point({kLargest, -54}), one, true},
      {"gap 63", ScaledInterval::point({kLargest, 0}), ScaledInterval::point({1.0, -63}), one, true},
      {"gap 64", ScaledInterval::point({kLargest, 0}), ScaledInterval::point({1.0, -64}), one, true},
      {"gap 65", ScaledInterval::point({kLargest, 0}), ScaledInterval::point({1.0, -65}), one, true},
      {"gap past the i64 range", ScaledInterval::point({1.5, kMax}), ScaledInterval::point({1.5, kMin}), one, true},
      {"equal exponents, smaller first", ScaledInterval::point({1.25, 7}), ScaledInterval::point({1.75, 7}), one, true},
      {"zero lower ends", open_below, open_below, open_below, true},
      {"zero intervals", ScaledInterval::zero(), ScaledInterval::zero(), one, true},
      {"zero total", third, third, ScaledInterval::zero(), true},
      {"huge exponents", ScaledInterval::point({1.5, kMax / 2}), ScaledInterval::point({1.5, kMax / 2 - 8}),
       ScaledInterval::point({1.25, 3}), true},
      {"tiny exponents", ScaledInterval::point({1.5, kMin / 2}), ScaledInterval::point({1.5, kMin / 2 + 8}),
       ScaledInterval::point({1.25, -3}), true},
      {"a sum reaching the top exponent", ScaledInterval::point({1.0, kMax - 1}),
       ScaledInterval::point({1.0, kMax - 1}), one, true},
      {"a sum past the top exponent", ScaledInterval::point({kLargest, kMax}), ScaledInterval::point({1.0, kMax - 60}),
       one, true},
      {"a product past the top exponent", ScaledInterval::point({1.5, kMax}), ScaledInterval::point({1.5, 0}), one,
       true},
      {"exponents summing below the range, the carry bringing them back", ScaledInterval::point({1.5, kMin}),
       ScaledInterval::point({1.5, -1}), ScaledInterval::zero(), true},
      {"a product below the bottom exponent", ScaledInterval::point({1.0, kMin}), ScaledInterval::point({1.0, -1}), one,
       true},
      {"a quotient below the bottom exponent", one, ScaledInterval::point({1.5, kMin}),
       ScaledInterval::point({1.0, kMax}), true},
      {"the product sum overflowing only in its sum", ScaledInterval::point({1.0, kMax - 1}), one,
       ScaledInterval::point({kLargest, kMax}), true},
      {"inverted first", {{1.5, 0}, {1.0, 0}}, third, third, false},
      {"inverted second", third, {{1.0, 1}, {1.5, 0}}, third, true},
      {"inverted sum", third, third, {{1.5, 0}, {1.25, 0}}, true},
      {"non-zero above zero", third, {{1.5, 0}, kZero}, third, true},
      {"significand of 2", {kZero, {2.0, 0}}, third, third, false},
      {"significand below 1", third, third, {{0.75, 0}, {1.0, 0}}, true},
      {"negative zero", {{-0.0, 0}, {1.0, 0}}, third, third, false},
      {"not a number", third, {kZero, {std::numeric_limits<double>::quiet_NaN(), 0}}, third, true},
      {"infinity", third, third, {kZero, {std::numeric_limits<double>::infinity(), 0}}, true},
      {"broken and overflowing: the first fault counts",
       ScaledInterval::point({1.5, kMax}),
       ScaledInterval::point({1.5, 1}),
       {{1.5, 0}, {1.0, 0}},
       true},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int values = expect_same_as_steps(c.a, c.b, c.c);
    // A well-formed a passes the check and so counts at least once, even where the other
    // operations fail. With a broken a nothing may give a value, whatever b and c are.
    EXPECT_EQ(values > 0, c.some_value);
  }
}

// Operands drawn towards the edges: ends at 1, at the largest significand, one or two ulps above
// 1, zero; exponents near the i64 limits or a few places apart; now and then a broken operand.
class EdgeOperands {
 public:
  explicit EdgeOperands(std::uint64_t seed) : random_(seed) {}

  ScaledInterval next() {
    ScaledNumber lo = number(0);
    // The upper end is drawn with the lower end's exponent as its neighbour, so some intervals are
    // narrow and others span a huge range.
    ScaledNumber hi = number(lo.exponent);
    // Seven draws in eight put the ends in order. The eighth leaves them as drawn, which lets
    // inverted intervals through.
    if (pick(8) != 0 && compare_scaled(hi, lo) < 0) std::swap(lo, hi);
    // One draw in ten collapses the interval to a point at its lower end.
    if (pick(10) == 0) hi = lo;
    return {lo, hi};
  }

  // n must not be zero. Each call advances the shared generator, so adding, removing or reordering
  // calls changes all the operands that follow.
  std::uint64_t pick(std::uint64_t n) { return random_() % n; }

 private:
  // Of sixteen equally likely choices, one each goes to zero, to 1, to the largest significand, to
  // the values just above 1 and to the mixed case below. The other eleven give an ordinary random
  // significand.
  std::uint64_t significand_bits() {
    switch (pick(16)) {
      case 0:
        return 0;
      case 1:
        return std::bit_cast<std::uint64_t>(1.0);
      case 2:
        return std::bit_cast<std::uint64_t>(kLargest);
      case 3:
        // Adding 1 or 2 to the bits of 1.0 gives 1 + 2^-52 or 1 + 2^-51.
        return std::bit_cast<std::uint64_t>(1.0) + 1 + pick(2);
      case 4: {
        constexpr std::uint64_t kBroken[] = {0x4000000000000000,
                                             0x3FE8000000000000,
                                             0x8000000000000000,
                                             0x7FF8000000000000,
                                             0xBFF8000000000000,
                                             0x7FF0000000000000,
                                             1};
        // The table is used in a quarter of these draws, so about one significand in 64 comes from
        // it. The bound of 7 has to follow the table's length.
        return pick(4) == 0 ? kBroken[pick(7)] : std::bit_cast<std::uint64_t>(1.0) | (random_() >> 12);
      }
      default:
        // The shift leaves 52 random bits, exactly the fraction field. Joined to the bits of 1.0
        // they keep its sign and exponent, so the value stays in [1, 2).
        return std::bit_cast<std::uint64_t>(1.0) | (random_() >> 12);
    }
  }

  std::int64_t exponent(std::int64_t near) {
    switch (pick(8)) {
      case 0:
        // Reaches from kMax - 3 to kMax, where a single carry can leave the range.
        return kMax - static_cast<std::int64_t>(pick(4));
      case 1:
        return kMin + static_cast<std::int64_t>(pick(4));
      case 2:
        return static_cast<std::int64_t>(random_());
      // Lands from 70 below near to 69 above it, so the gap between two ends falls on both sides
      // of 53 and of 64. The sum is formed in unsigned arithmetic because signed overflow would be
      // undefined.
      case 3:
        // Wraps where near lies at an end of the range, as the other cases reach the ends too.
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(near) + pick(140) - 70);
      default:
        return static_cast<std::int64_t>(pick(300)) - 150;
    }
  }

  ScaledNumber number(std::int64_t near) {
    const std::uint64_t bits = significand_bits();
    // A zero significand is paired with exponent 0, and no exponent is drawn for it.
    return {std::bit_cast<double>(bits), bits == 0 ? 0 : exponent(near)};
  }

  std::mt19937_64 random_;
};

TEST(ScaledFastPath, AgreesWithTheStepsOnRandomOperandsNearTheEdges) {
  // The fixed seed makes each run draw the same operands, so a failure repeats.
  EdgeOperands operands(0x5CA1ED);
  int values = 0;
  for (int i = 0; i < 20000; ++i) {
    const ScaledInterval a = operands.next();
    const ScaledInterval b = operands.next();
    const ScaledInterval c = operands.next();
    values += expect_same_as_steps(a, b, c);
    // Stops at the first failing triple, whose trace names the operands, rather than reporting
    // thousands more.
    if (::testing::Test::HasFailure()) break;
  }
  // The check of a can add at most one per round, 20000 in all. Exceeding that proves that
  // arithmetic operations gave values too, not just the check.
  EXPECT_GT(values, 20000);
}

// Gives the rational a scaled number stands for. For 1.5 with exponent 2, m is 3 x 2^51 and power
// is -50, which makes 6. The size of the rational grows with the exponent, so only counts and
// their ratios are passed here, never exponents near the i64 limits.
mpq_class exact(ScaledNumber x) {
  // Zero has no leading 1 bit, so the code below, which always puts one in, would turn it into a
  // power of two.
  if (x.is_zero()) return 0;
  const std::uint64_t m =
      (std::bit_cast<std::uint64_t>(x.significand) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  mpq_class value{mpz_class(static_cast<unsigned long>(m))};
  // m is the significand times 2^52, and that factor is taken back out here.
  const std::int64_t power = x.exponent - 52;
  // The GMP shifts take an unsigned bit count, so the sign of power chooses between multiplying
  // and dividing.
  if (power >= 0) {
    mpq_mul_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(power));
  } else {
    mpq_div_2exp(value.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(-power));
  }
  return value;
}

// The next scaled numbers below and above a non-zero x.
mpq_class below(ScaledNumber x) {
  const auto bits = std::bit_cast<std::uint64_t>(x.significand);
  // One step down from 1.0 would leave [1, 2), so the neighbour is the largest significand one
  // exponent lower.
  if (x.significand == 1.0) return exact({kLargest, x.exponent - 1});
  return exact({std::bit_cast<double>(bits - 1), x.exponent});
}

mpq_class above(ScaledNumber x) {
  // One step up from the largest significand is 2, which in scaled form is 1.0 with the next
  // exponent.
  if (x.significand == kLargest) return exact({1.0, x.exponent + 1});
  return exact({std::bit_cast<double>(std::bit_cast<std::uint64_t>(x.significand) + 1), x.exponent});
}

// The tightest enclosure of a non-negative truth: lo at or below it with the next number above it beyond, hi the
// mirror image; both ends in scaled form.
::testing::AssertionResult tightest(const ScaledInterval& got, const mpq_class& truth) {
  // Comes first because exact and the neighbour functions read the bits as a significand in [1, 2)
  // or zero.
  if (!scaled_fast::well_formed(got)) return ::testing::AssertionFailure() << "ill-formed " << describe(got);
  // Zero is held exactly, so only the zero interval will do. It has no scaled neighbours to
  // compare with.
  if (truth == 0) {
    if (got == ScaledInterval::zero()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not zero: " << describe(got);
  }
  // Zero is a true lower bound for a positive number but never the closest one.
  if (got.lo.is_zero()) return ::testing::AssertionFailure() << "zero below " << truth.get_str();
  // The strict side rules out a needless step. When the truth is itself a scaled number, a lower
  // end one place down fails, because the number above it equals the truth.
  const bool lo_ok = exact(got.lo) <= truth && truth < above(got.lo);
  const bool hi_ok = below(got.hi) < truth && truth <= exact(got.hi);
  if (lo_ok && hi_ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describe(got) << " for " << truth.get_str();
}

mpq_class ratio(std::uint64_t n, std::uint64_t d) {
  return mpq_class(mpz_class(static_cast<unsigned long>(n)), mpz_class(static_cast<unsigned long>(d)));
}

struct CountCase {
  std::uint64_t n;
  std::uint64_t d;
};

TEST(ScaledFastPath, CountsAndTheirRatiosAreTheTightestEnclosures) {
  // Up to 2^53 binary64 holds every whole number exactly; 2^53 + 1 is the first it misses.
  constexpr std::uint64_t k53 = std::uint64_t{1} << 53;
  constexpr std::uint64_t kTop = ~std::uint64_t{0};
  std::vector<CountCase> cases = {
      {1, 1},           {1, 3},           {2, 3},         {6, 4},        {k53, 1},     {1, k53},
      {k53, k53},       {k53 - 1, k53},   {k53, k53 - 1}, {k53 - 1, 1},  {k53 + 1, 1}, {k53 + 2, 3},
      {1, k53 + 1},     {kTop, 1},        {kTop, kTop},   {kTop - 1, 7}, {3, kTop},    {k53 / 2 + 1, k53 - 1},
      {1000003, 99991}, {99991, 1000003}, {k53 - 1, 3},
  };
  std::mt19937_64 random(53);
  for (int i = 0; i < 4000; ++i) {
    const auto count = [&random] {
      // The shift, from 0 to 63 places, spreads the counts over all bit lengths. Unshifted, nearly
      // all of them would exceed 2^53.
      const std::uint64_t v = random() >> (random() % 64);
      // A zero denominator would fail and end the test at the assertion below, so zero becomes 1.
      return v == 0 ? 1 : v;
    };
    cases.push_back({count(), count()});
  }
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.d));
    // Dividing by 1 turns the count itself into the rational to enclose.
    EXPECT_TRUE(tightest(integer_interval(c.n), ratio(c.n, 1)));
    const auto fast = integer_ratio(c.n, c.d);
    ASSERT_TRUE(fast.has_value()) << fast.error().text;
    // With both counts held exactly, only the quotient rounds, and the result must be tightest. A
    // larger count is already an interval: 2^53 + 1 lies between 2^53 and 2^53 + 2, and the ratio
    // inherits that width. There only containment is asked.
    if (c.n <= k53 && c.d <= k53) {
      EXPECT_TRUE(tightest(*fast, ratio(c.n, c.d)));
    } else {
      EXPECT_TRUE(exact(fast->lo) <= ratio(c.n, c.d) && ratio(c.n, c.d) <= exact(fast->hi)) << describe(*fast);
    }
    // Counts that binary64 holds: the one-division ratio meets the enclosures' quotient exactly.
    EXPECT_EQ(describe(fast), describe(scaled_steps::integer_ratio(c.n, c.d)));
    EXPECT_EQ(describe(integer_ratio_cancellable(c.n, c.d, nullptr)), describe(fast));
  }
  EXPECT_EQ(*integer_ratio(0, 9), ScaledInterval::zero());
  // Zero over zero reports the denominator, so a zero numerator must not return early with zero.
  EXPECT_EQ(integer_ratio(0, 0).error().text, "numerically_unproven: denominator lower bound is zero");
  EXPECT_EQ(integer_ratio(9, 0).error().text, "numerically_unproven: denominator lower bound is zero");
}

// A flag set before the call wins over any fault, on the common path and off it, and the product
// sum then leaves its sum unchanged.
TEST(ScaledFastPath, AFlagSetBeforeTheCallWinsOnBothPaths) {
  CancelFlag set{1};
  const ScaledInterval third = *integer_ratio(1, 3);
  const ScaledInterval inverted{{1.5, 0}, {1.0, 0}};
  // The first operand is well-formed and the second inverted, which would give its own failure if
  // the flag were not tested first.
  for (const ScaledInterval& operand : {third, inverted}) {
    SCOPED_TRACE(describe(operand));
    EXPECT_TRUE(interval_add_cancellable(operand, third, &set).error().is_cancelled());
    EXPECT_TRUE(interval_mul_cancellable(third, operand, &set).error().is_cancelled());
    ScaledInterval sum = third;
    EXPECT_TRUE(interval_add_product_cancellable(sum, operand, third, &set).error().is_cancelled());
    EXPECT_EQ(sum, third);
  }
  // A plain ratio, one that would otherwise fail on its denominator, and one with a count beyond
  // 2^53.
  EXPECT_TRUE(integer_ratio_cancellable(1, 3, &set).error().is_cancelled());
  EXPECT_TRUE(integer_ratio_cancellable(1, 0, &set).error().is_cancelled());
  EXPECT_TRUE(integer_ratio_cancellable(std::uint64_t{1} << 60, 3, &set).error().is_cancelled());
}

}  // namespace
}  // namespace tavn
