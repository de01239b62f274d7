// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/posterior_evidence_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavn {
namespace {

// Checks how a prior and an evidence value become a row with their sum, and which of two exact
// error texts a rejected pair gets.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

TEST(PosteriorEvidenceRow, ValidRowsCarryTheirSum) {
  // The sums compare exactly because 0.25, 0.5 and 0.75 have exact binary forms.
  EXPECT_EQ(check_posterior_evidence_row(1.0, 0.0).value(), (PosteriorEvidenceRow{1.0, 0.0, 1.0}));
  EXPECT_EQ(check_posterior_evidence_row(0.25, 0.5).value(), (PosteriorEvidenceRow{0.25, 0.5, 0.75}));
  // Negative zero compares equal to zero, so it passes as evidence. As a prior it is refused,
  // because the prior must be above zero; the smallest positive double is already enough.
  auto negative_zero = check_posterior_evidence_row(2.0, -0.0);
  ASSERT_TRUE(negative_zero);
  EXPECT_EQ(negative_zero->denominator, 2.0);
  EXPECT_TRUE(check_posterior_evidence_row(std::numeric_limits<double>::denorm_min(), 0.0));
}

TEST(PosteriorEvidenceRow, ErrorsInTheirOrder) {
  const std::string nonfinite = "domain_error: nonfinite operation/certificate";
  const std::string invalid = "domain_error: invalid posterior evidence row";
  struct Case {
    double prior;
    double evidence;
    std::string error;
  };
  const std::vector<Case> cases = {
      {1.0, kNaN, nonfinite},   {kNaN, 1.0, nonfinite},   {kInf, 0.0, nonfinite},  {1.0, -kInf, nonfinite},
      {-1.0, kNaN, nonfinite},  // the finiteness test comes first
      {0.0, 1.0, invalid},      {-0.0, 1.0, invalid},     {-2.0, 5.0, invalid},    {1.0, -0.5, invalid},
      {kMax, kMax, nonfinite},  // only the sum overflows
  };
  for (const Case& c : cases) {
    auto row = check_posterior_evidence_row(c.prior, c.evidence);
    // Stops the test before error() is read from a row that holds a value.
    ASSERT_FALSE(row) << c.prior << " " << c.evidence;
    EXPECT_EQ(row.error(), c.error) << c.prior << " " << c.evidence;
  }
}

}  // namespace
}  // namespace tavn
