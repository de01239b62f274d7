// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_personal_evidence/personal_mass.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavn {
namespace {

mpz_class units(double x) {
  mpz_class sum;
  PersonalCounts table;
  EXPECT_TRUE(add_personal_count(table, sum, "w", x));
  return sum;
}

TEST(AddPersonalMass, SumsExactlyAndRoundsOnce) {
  PersonalCounts table;
  mpz_class mass;
  for (auto [text, count] : {std::pair{"一", 0.1}, {"二", 0.2}, {"三", 0.3}}) {
    ASSERT_TRUE(add_personal_count(table, mass, text, count));
  }
  EXPECT_EQ(*add_personal_mass(mass), 0.6);
  EXPECT_NE(0.1 + 0.2 + 0.3, 0.6);  // what adding in binary64 would have given
  EXPECT_EQ(table.size(), 3u);
}

TEST(AddPersonalMass, RoundsToNearestWithTiesToEven) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*add_personal_mass(mpz_class(0))), 0u);
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(*add_personal_mass(mpz_class(3)), 3.0 * tiny);  // below 2^53 units the bits are the value
  // Just above 2^53 units the last place is two units: 2^53 + 1 is a tie and goes down to even,
  // 2^53 + 3 is a tie and goes up to even; above 2^54, 3 units are more than half a place.
  const mpz_class base = mpz_class(1) << 53;
  const double base_value = std::ldexp(1.0, 53 - 1074);
  EXPECT_EQ(*add_personal_mass(base + 1), base_value);
  EXPECT_EQ(*add_personal_mass(base + 3), std::nextafter(std::nextafter(base_value, 1.0), 1.0));
  const mpz_class wide = mpz_class(1) << 54;
  EXPECT_EQ(*add_personal_mass(wide + 3), std::nextafter(std::ldexp(1.0, 54 - 1074), 1.0));
  // A carry out of the significand raises the exponent.
  const mpz_class all_ones = (mpz_class(1) << 54) - 1;
  EXPECT_EQ(*add_personal_mass(all_ones), std::ldexp(1.0, 54 - 1074));
  // Sums of ordinary counts round like one binary64 addition of the exact values.
  EXPECT_EQ(*add_personal_mass(units(1e300) + units(3.0)), 1e300);
  EXPECT_EQ(*add_personal_mass(units(12.5) + units(0.25)), 12.75);
}

TEST(AddPersonalMass, OverflowIsItsOwnError) {
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(*add_personal_mass(units(max)), max);
  EXPECT_EQ(add_personal_mass(units(max) + units(max)).error(), "domain_error: personal mass overflow");
}

TEST(AddPersonalCount, ChecksCountsAndTargets) {
  PersonalCounts table;
  mpz_class mass;
  EXPECT_TRUE(add_personal_count(table, mass, "", 0.0));  // zero counts are skipped before the text is checked
  EXPECT_TRUE(add_personal_count(table, mass, "x", -0.0));
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(add_personal_count(table, mass, "x", -1.0).error(), "domain_error: personal count");
  EXPECT_EQ(add_personal_count(table, mass, "x", std::numeric_limits<double>::infinity()).error(),
            "domain_error: personal count");
  EXPECT_EQ(add_personal_count(table, mass, "x", std::numeric_limits<double>::quiet_NaN()).error(),
            "domain_error: personal count");
  EXPECT_EQ(add_personal_count(table, mass, "", 1.0).error(), "domain_error: personal target");
  EXPECT_EQ(add_personal_count(table, mass, "a\x1f" "b", 1.0).error(), "domain_error: personal target");
  EXPECT_EQ(sgn(mass), 0);
}

TEST(PersonalMassRow, RowOfTheRoundedMass) {
  const auto row = personal_mass_row(units(4.0), kPersonalPriorWeight);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->mass, 4.0);
  EXPECT_EQ(row->row, (PosteriorEvidenceRow{7.0 / 3.0, 4.0, 7.0 / 3.0 + 4.0}));
  EXPECT_EQ(personal_mass_row(mpz_class(0), kPersonalPriorWeight)->row, (PosteriorEvidenceRow{7.0 / 3.0, 0.0, 7.0 / 3.0}));
}

}  // namespace
}  // namespace tavn
