// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/flat_memo.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace tavn {
namespace {

// Tests FlatMemo as a map from key to value: find returns a pointer to the stored value, or null
// for a key that was never added, and add returns a reference that stays valid as the memo grows.
// One test uses pair keys with a mixing hash, the other a constant hash, so that key comparison
// alone has to separate the entries.
struct PairHash {
  std::uint64_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
    return mix_key(p.first * 0x9e3779b97f4a7c15ULL ^ p.second);
  }
};

// A hash that puts every key in one slot: lookups must still tell keys apart.
struct CollidingHash {
  std::uint64_t operator()(std::uint32_t) const { return 7; }
};

TEST(FlatMemo, FindsWhatWasAddedAndNothingElse) {
  FlatMemo<std::pair<std::uint64_t, std::uint64_t>, double, PairHash> memo;
  EXPECT_EQ(memo.find({0, 0}), nullptr);
  struct Case {
    std::uint64_t lo, hi;
    double value;
  };
  // Swapped pairs such as (5, 9) and (9, 5) carry different values, so a lookup that ignored the
  // order of the halves would fail.
  const std::vector<Case> cases = {{0, 0, -1.0}, {0, 1, -2.0}, {1, 0, -3.0}, {5, 9, 0.0}, {9, 5, -0.0}};
  for (const Case& c : cases) memo.add({c.lo, c.hi}, c.value);
  for (const Case& c : cases) {
    const double* found = memo.find({c.lo, c.hi});
    ASSERT_NE(found, nullptr) << c.lo << " " << c.hi;
    EXPECT_EQ(std::signbit(*found), std::signbit(c.value));
    EXPECT_EQ(*found, c.value);
  }
  EXPECT_EQ(memo.find({1, 1}), nullptr);
  EXPECT_EQ(memo.find({5, 5}), nullptr);
}

TEST(FlatMemo, KeepsValuesInPlaceWhileGrowingAndUnderCollisions) {
  FlatMemo<std::uint32_t, std::string, CollidingHash> memo;
  const std::string& first = memo.add(0, "v0");
  for (std::uint32_t k = 1; k < 300; ++k) memo.add(k * 3, "v" + std::to_string(k * 3));
  EXPECT_EQ(memo.size(), 300u);
  // The address is compared, not the text: 299 later additions must not have moved the first
  // value.
  EXPECT_EQ(memo.find(0), &first);
  for (std::uint32_t k = 0; k < 300; ++k) {
    ASSERT_NE(memo.find(k * 3), nullptr) << k;
    EXPECT_EQ(*memo.find(k * 3), "v" + std::to_string(k * 3));
    // Only multiples of 3 were added, so k * 3 + 1 is absent although it hashes like every stored
    // key; the search must still come to an end.
    EXPECT_EQ(memo.find(k * 3 + 1), nullptr) << k;
  }
}

}  // namespace
}  // namespace tavn
