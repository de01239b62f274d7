// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/posterior_probability.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace tavn {
namespace {

// Checks the arithmetic that turns counts and probabilities into log scores: a logarithm for
// positive finite numbers, the floor applied before it, the mixing of counts with a prior, and the
// weight looked up for a text. Results are compared exactly wherever the formula fixes the order
// of operations. Input outside the domain must come back as an error text, not as an infinity or
// NaN.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(LnPositive, ExactPointsAndTheSubnormalRange) {
  // The bits are compared because 0.0 == -0.0 would let a negative zero pass.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*ln_positive(1.0)), std::bit_cast<std::uint64_t>(0.0));
  EXPECT_EQ(*ln_positive(2.0), 0.6931471805599453);
  EXPECT_EQ(*ln_positive(0.5), -0.6931471805599453);
  const double tiny = std::numeric_limits<double>::denorm_min();
  ASSERT_TRUE(ln_positive(tiny));
  // The smallest subnormal is 2^-1074, so its logarithm is -1074 ln 2, about -744.4.
  EXPECT_NEAR(*ln_positive(tiny), -1074.0 * 0.6931471805599453, 1e-9);
  // A subnormal with more than one fraction bit is split into the same m x 2^e as its normal twin.
  const double sub = 3.0 * tiny;
  EXPECT_NEAR(*ln_positive(sub), std::log(sub), 1e-12);
}

TEST(LnPositive, AgreesWithTheLibraryLogAcrossMagnitudes) {
  for (double x : {1e-300, 1e-12, 0.1, 0.3, 0.999999, 1.000001, 1.5, 1.9999999, 3.0, 10.0, 12345.678, 1e300}) {
    ASSERT_TRUE(ln_positive(x)) << x;
    // The tolerance grows with the result: about 2.8e-13 at 1e300, where the logarithm is near
    // 691, but never under 4e-16 for inputs close to 1.
    EXPECT_NEAR(*ln_positive(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
  }
}

TEST(LnPositive, RejectsEverythingButPositiveFiniteNumbers) {
  for (double x : {0.0, -0.0, -1.0, kInf, -kInf, kNan}) {
    auto r = ln_positive(x);
    ASSERT_FALSE(r) << x;
    EXPECT_EQ(r.error(), "domain_error: log needs positive finite f64");
  }
}

TEST(FiniteOrDomainError, PassesFiniteValuesAndRejectsTheRest) {
  EXPECT_EQ(*finite_or_domain_error(-0.0), 0.0);
  EXPECT_EQ(*finite_or_domain_error(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
  for (double x : {kInf, -kInf, kNan}) EXPECT_EQ(finite_or_domain_error(x).error(), kNonfiniteText);
}

// Probabilities under 1e-12, zero included, score as 1e-12, about -27.6. Negative input is an
// error however small, so the sign has to be tested before the floor would hide it.
TEST(ComposingLogProbability, FloorsAtOneInATrillion) {
  const double floor = *ln_positive(1e-12);
  EXPECT_EQ(*composing_log_probability(0.0), floor);
  EXPECT_EQ(*composing_log_probability(-0.0), floor);
  EXPECT_EQ(*composing_log_probability(1e-20), floor);
  EXPECT_EQ(*composing_log_probability(0.25), *ln_positive(0.25));
  EXPECT_EQ(composing_log_probability(-1e-300).error(), "negative composing static probability");
  EXPECT_EQ(composing_log_probability(kNan).error(), kNonfiniteText);
}

TEST(PosteriorWordProbability, MixesCountsUnderTheAdditivePrior) {
  const PosteriorEvidenceRow row = *check_posterior_evidence_row(7.0 / 3.0, 10.0);
  // (count + 7/3 p) / (10 + 7/3), in that order of operations.
  EXPECT_EQ(*posterior_word_probability(row, 0.3, 4.0), (4.0 + 0.3 * (7.0 / 3.0)) / (10.0 + 7.0 / 3.0));
  EXPECT_TRUE(posterior_word_probability(row, 0.3, 10.0));  // count equal to the mass
  // The next double above the mass is already rejected, so the bound has no tolerance.
  EXPECT_EQ(posterior_word_probability(row, 0.3, std::nextafter(10.0, 11.0)).error(),
            "domain_error: invalid posterior word evidence");
  EXPECT_EQ(posterior_word_probability(row, -0.1, 1.0).error(), "domain_error: invalid posterior word evidence");
  EXPECT_EQ(posterior_word_probability(row, 0.1, -1.0).error(), "domain_error: invalid posterior word evidence");
  EXPECT_EQ(posterior_word_probability(row, kInf, 1.0).error(), kNonfiniteText);
  EXPECT_EQ(posterior_word_probability(row, 0.1, kNan).error(), kNonfiniteText);

  const PosteriorEvidenceRow empty = *check_posterior_evidence_row(7.0 / 3.0, 0.0);
  EXPECT_EQ(*posterior_word_probability(empty, 1.75, 0.0), 1.75);  // no mass: p unchanged, even above 1

  // All three fields and p are finite here. Only the product 1e10 x 1e308 becomes infinite, so
  // checking the inputs is not enough.
  const PosteriorEvidenceRow huge{1e308, 1.0, 1e308};
  EXPECT_EQ(posterior_word_probability(huge, 1e10, 0.0).error(), kNonfiniteText);  // p x prior overflows
}

TEST(StaticWordWeightLookup, ExcludedTextsWeighNothing) {
  PersonalCountTable table;
  // No counts have been assigned yet, and the lookup answers 0.0.
  EXPECT_EQ(static_word_weight_lookup(table, "你好"), 0.0);
  table.counts = std::make_shared<PersonalCounts>(PersonalCounts{{"你好", 3.5}, {"世界", 2.0}});
  table.excluded.insert("世界");
  EXPECT_EQ(static_word_weight_lookup(table, "你好"), 3.5);
  // 世界 has a count of 2.0, but the exclusion wins over it.
  EXPECT_EQ(static_word_weight_lookup(table, "世界"), 0.0);
  // A prefix of a counted text does not match; only the whole text does.
  EXPECT_EQ(static_word_weight_lookup(table, "你"), 0.0);
}

}  // namespace
}  // namespace tavn
