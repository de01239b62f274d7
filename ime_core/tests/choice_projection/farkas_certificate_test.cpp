// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_projection/farkas_certificate.h"

#include <gtest/gtest.h>

namespace tavn {
namespace {

Rat q(long n, long d = 1) { return rat_normalize(mpz_class(n), mpz_class(d)); }

// A ray proves the cuts infeasible when its multipliers are nonnegative, the weighted normals
// cancel in every coordinate and the weighted right-hand sides add up to more than zero. The sum
// then reads 0 >= something positive. For the opposed cuts, one of each gives 0 >= 1.
TEST(FarkasCertificate, AcceptsOnlyRaysThatProveInfeasibility) {
  // x1 >= 1 and -x1 >= 0.
  const std::vector<Cut> opposed = {Cut{{1}, q(1)}, Cut{{-1}, q(0)}};
  const std::vector<Cut> zero_two = {Cut{{0, 0}, q(2)}};
  const std::vector<Cut> zero_zero = {Cut{{0, 0}, q(0)}};
  struct Case {
    const char* name;
    const std::vector<Cut>* cuts;
    FarkasRay ray;
    std::uint64_t dimension;
    const char* error;  // nullptr: the certificate holds
  };
  // The error cases also fix the order of the checks: cut lengths come first, then for each entry
  // its sign before its index. So {2, -1/2} reports the negative multiplier although index 2 is
  // out of range too.
  const Case cases[] = {
      {"opposed", &opposed, {{0, q(1)}, {1, q(1)}}, 1, nullptr},
      {"one side only", &opposed, {{0, q(1)}}, 1, "invalid Farkas ray"},
      {"repeated entries add up", &opposed, {{0, q(1, 2)}, {0, q(1, 2)}, {1, q(1)}}, 1, nullptr},
      {"zero multipliers are allowed", &opposed, {{1, q(0)}, {0, q(3)}, {1, q(3)}}, 1, nullptr},
      {"right-hand side zero", &opposed, {{1, q(1)}}, 1, "invalid Farkas ray"},
      {"zero normal, positive side", &zero_two, {{0, q(1)}}, 2, nullptr},
      {"zero normal, zero side", &zero_zero, {{0, q(1)}}, 2, "invalid Farkas ray"},
      {"empty ray", &opposed, {}, 1, "invalid Farkas ray"},
      {"negative before its index", &opposed, {{2, q(-1, 2)}}, 1, "invalid negative Farkas multiplier"},
      {"negative after a good entry", &opposed, {{0, q(1)}, {1, q(-1, 2)}}, 1, "invalid negative Farkas multiplier"},
      {"index at the cut count", &opposed, {{0, q(1)}, {2, q(1)}}, 1, "invalid Farkas constraint"},
      {"short cut whatever the ray", &opposed, {{0, q(1)}, {1, q(1)}}, 2, "invalid Farkas dimensions"},
      {"short cut before a bad entry", &opposed, {{5, q(-1)}}, 2, "invalid Farkas dimensions"},
  };
  for (const Case& c : cases) {
    Result<void> checked = check_farkas_certificate(*c.cuts, c.ray, c.dimension);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.has_value()) << c.name << ": " << checked.error();
    } else {
      // Stopping here matters, because error() may only be read when there is no value.
      ASSERT_FALSE(checked.has_value()) << c.name;
      EXPECT_EQ(checked.error(), c.error) << c.name;
    }
  }
}

TEST(FarkasCertificate, CombinesEveryCoordinateExactly) {
  // 2 x1 - x2 >= 1/3, -x1 + x2/2 >= 0: the second twice plus the first is 0 >= 1/3.
  const std::vector<Cut> cuts = {Cut{{2, -1}, q(1, 3)}, Cut{{-1, 0}, q(0)}};
  // The first coordinate gives 2 - 2 = 0 but the second stays at -1, so the positive side of 1/3
  // proves nothing.
  EXPECT_EQ(check_farkas_certificate(cuts, {{0, q(1)}, {1, q(2)}}, 2).error(), "invalid Farkas ray")
      << "the second coordinate does not cancel";
  const std::vector<Cut> halves = {Cut{{2, -1}, q(1, 3)}, Cut{{-4, 2}, q(-1, 2)}};
  EXPECT_TRUE(check_farkas_certificate(halves, {{0, q(2)}, {1, q(1)}}, 2).has_value());   // 2/3 - 1/2 > 0
  // This is the ray above scaled by 3/8. A positive factor keeps the normals at zero and the side
  // positive, here 1/16.
  EXPECT_TRUE(check_farkas_certificate(halves, {{0, q(3, 4)}, {1, q(3, 8)}}, 2).has_value());  // 1/4 - 3/16 > 0
  // The normals still cancel with multipliers 2 and 1, so only the strict comparison of the
  // right-hand side can reject this ray.
  const std::vector<Cut> even = {Cut{{2, -1}, q(1, 4)}, Cut{{-4, 2}, q(-1, 2)}};
  EXPECT_EQ(check_farkas_certificate(even, {{0, q(2)}, {1, q(1)}}, 2).error(), "invalid Farkas ray")
      << "1/2 - 1/2 is not positive";
}

}  // namespace
}  // namespace tavn
