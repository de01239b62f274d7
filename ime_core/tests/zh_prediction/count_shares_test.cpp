// SPDX-License-Identifier: Apache-2.0
#include "../../src/zh_prediction/count_shares.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavn {
namespace {

// Every add gives the sum add_count_share gives for its own count, whatever counts came before:
// a share kept for one count must never be handed to another one.
TEST(CountShares, EachAddTakesTheShareOfItsOwnCount) {
  struct Case {
    const char* name;
    std::uint64_t total;
    std::vector<std::uint64_t> counts;
  };
  const Case cases[] = {
      {"one count again and again", 11, {3, 3, 3}},
      {"a new count after a kept one", 11, {3, 5}},
      {"back to the first count", 11, {3, 5, 3}},
      {"zero between two counts", 11, {7, 0, 7}},
      {"counts above binary64's exact integers", std::uint64_t{1} << 61, {(std::uint64_t{1} << 60) + 1, 9}},
  };
  const ScaledInterval weight = *integer_ratio(2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountShares shares(c.total);
    ScaledInterval kept, fresh;
    for (const std::uint64_t count : c.counts) {
      SCOPED_TRACE(count);
      ASSERT_TRUE(shares.add(kept, weight, count, nullptr).has_value());
      ASSERT_TRUE(add_count_share(fresh, weight, count, c.total, nullptr).has_value());
      EXPECT_EQ(kept, fresh);
    }
  }
}

// A ratio that fails is not kept: the next add with the same count fails the same way.
TEST(CountShares, AFailedRatioFailsAgain) {
  CountShares shares(0);
  ScaledInterval sum;
  const ScaledInterval weight = ScaledInterval::one();
  const auto first = shares.add(sum, weight, 4, nullptr);
  ASSERT_FALSE(first.has_value());
  const auto again = shares.add(sum, weight, 4, nullptr);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), first.error());
  EXPECT_EQ(sum, ScaledInterval{});
}

// A cancel flag set between two adds of one count stops the second, as it stops add_count_share.
TEST(CountShares, ACancelledAddFailsWithAKeptShare) {
  CountShares shares(10);
  ScaledInterval sum;
  ASSERT_TRUE(shares.add(sum, ScaledInterval::one(), 4, nullptr).has_value());
  CancelFlag cancel{1};
  const ScaledInterval before = sum;
  const auto added = shares.add(sum, ScaledInterval::one(), 4, &cancel);
  ASSERT_FALSE(added.has_value());
  EXPECT_TRUE(added.error().is_cancelled());
  EXPECT_EQ(sum, before);
}

}  // namespace
}  // namespace tavn
