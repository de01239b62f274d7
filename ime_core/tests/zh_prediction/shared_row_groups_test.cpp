// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/shared_row_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavn {
namespace {

CharCounts groups_of(std::size_t n, char32_t first = U'a') {
  CharCounts groups;
  for (std::size_t i = 0; i < n; ++i) groups.emplace_back(first + static_cast<char32_t>(i), i + 1);
  return groups;
}

std::optional<CharCounts> found(const SharedRowGroups& memo, const RowSlice& row) {
  const auto kept = memo.find(row);
  if (!kept) return std::nullopt;
  return CharCounts(kept->begin(), kept->end());
}

// Rows are named by where their entries lie; the bytes themselves are never read.
struct Rows {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(64 * 8);
  RowSlice at(std::size_t entry, std::uint64_t count) const { return RowSlice{bytes.data() + entry * 8, count}; }
};

TEST(SharedRowGroups, KeepsEachRowsFirstGroupsUpToTheLimit) {
  const Rows rows;
  struct Step {
    const char* name;
    RowSlice row;
    CharCounts keep;                  // empty: only look
    std::optional<CharCounts> want;   // what find gives afterwards
  };
  const CharCounts three = groups_of(3), other = groups_of(3, U'x'), two = groups_of(2, U'p');
  const Step steps[] = {
      {"nothing kept yet", rows.at(0, 4), {}, std::nullopt},
      {"a kept row", rows.at(0, 4), three, three},
      {"the same place with another entry count", rows.at(0, 5), {}, std::nullopt},
      {"the first groups stay", rows.at(0, 4), other, three},
      {"more than the limit leaves", rows.at(8, 2), other, std::nullopt},
      {"what still fits", rows.at(16, 2), two, two},
      {"the limit is reached", rows.at(24, 1), groups_of(1), std::nullopt},
      {"a row without entries", RowSlice{nullptr, 0}, groups_of(1), std::nullopt},
  };
  const SharedRowGroups memo(5);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (!s.keep.empty()) memo.keep(s.row, s.keep);
    EXPECT_EQ(found(memo, s.row), s.want);
  }
  EXPECT_EQ(found(memo, rows.at(0, 4)), three);
}

TEST(SharedRowGroups, KeptGroupsStayInPlaceAsBlocksAreAdded) {
  const Rows rows;
  const SharedRowGroups memo;
  // Past one block: a row of its own block, then rows that fill the shared blocks.
  const CharCounts large = groups_of(70000, 0x4E00);
  memo.keep(rows.at(0, 1), large);
  const auto first = memo.find(rows.at(0, 1));
  ASSERT_TRUE(first.has_value());
  for (std::size_t i = 1; i < 64; ++i) memo.keep(rows.at(i, 1), groups_of(30000, U'a' + static_cast<char32_t>(i)));
  const auto again = memo.find(rows.at(0, 1));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->data(), first->data());
  EXPECT_EQ(CharCounts(again->begin(), again->end()), large);
  for (std::size_t i = 1; i < 64; ++i) {
    EXPECT_EQ(found(memo, rows.at(i, 1)), groups_of(30000, U'a' + static_cast<char32_t>(i))) << i;
  }
}

std::vector<CharMass> coefficients_of(const CharCounts& groups, double scale) {
  std::vector<CharMass> out;
  for (const auto& [ch, count] : groups) {
    out.push_back(CharMass{static_cast<std::uint32_t>(ch), ScaledInterval::point({scale * static_cast<double>(count), 0})});
  }
  return out;
}

std::optional<std::vector<CharMass>> coefficients_found(const SharedRowGroups& memo, const RowSlice& row,
                                                        std::uint64_t mass) {
  const auto kept = memo.find_coefficients(row, mass);
  if (!kept) return std::nullopt;
  return std::vector<CharMass>(kept->begin(), kept->end());
}

// A kept row's sums come with its groups, unless they overflow; its coefficients are kept only for
// the groups it holds, one per group with the same characters, and given only for the full mass
// they were taken over.
TEST(SharedRowGroups, KeepsTotalsAndCoefficientsWithTheGroups) {
  const Rows rows;
  const CharCounts three = groups_of(3);  // counts 1, 2, 3
  const auto halves = coefficients_of(three, 0.5), thirds = coefficients_of(three, 1.0 / 3);
  const SharedRowGroups memo(100, 5);
  const RowSlice row = rows.at(0, 4);

  EXPECT_FALSE(memo.totals(row).has_value());
  memo.keep_coefficients(row, 2, halves);
  EXPECT_FALSE(memo.find_coefficients(row, 2).has_value()) << "no groups kept yet";
  memo.keep(row, three);
  ASSERT_TRUE(memo.totals(row).has_value());
  EXPECT_EQ(memo.totals(row)->sum, 6u);
  EXPECT_EQ(memo.totals(row)->largest, 3u);
  EXPECT_FALSE(memo.totals(rows.at(0, 5)).has_value()) << "another entry count";

  struct Step {
    const char* name;
    std::vector<CharMass> keep;  // empty: only look
    std::uint64_t mass;
    std::optional<std::vector<CharMass>> want;
  };
  const Step steps[] = {
      {"one coefficient too few", {halves.begin(), halves.begin() + 2}, 2, std::nullopt},
      {"other characters", coefficients_of(groups_of(3, U'x'), 0.5), 2, std::nullopt},
      {"the row's own", halves, 2, halves},
      {"another full mass", {}, 3, std::nullopt},
      {"the first ones stay", thirds, 3, std::nullopt},
      {"still the first ones", {}, 2, halves},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (!s.keep.empty()) memo.keep_coefficients(row, s.mass, s.keep);
    EXPECT_EQ(coefficients_found(memo, row, s.mass), s.want);
  }

  // Two more fit under the limit of five coefficients, three more do not.
  memo.keep(rows.at(8, 1), groups_of(2));
  memo.keep_coefficients(rows.at(8, 1), 1, coefficients_of(groups_of(2), 1));
  EXPECT_TRUE(memo.find_coefficients(rows.at(8, 1), 1).has_value());
  memo.keep(rows.at(16, 1), groups_of(1));
  memo.keep_coefficients(rows.at(16, 1), 1, coefficients_of(groups_of(1), 1));
  EXPECT_FALSE(memo.find_coefficients(rows.at(16, 1), 1).has_value());

  // Counts whose sum leaves 64 bits give no totals; the groups are still kept.
  const CharCounts huge = {{U'a', ~std::uint64_t{0}}, {U'b', 1}};
  memo.keep(rows.at(24, 1), huge);
  EXPECT_EQ(found(memo, rows.at(24, 1)), huge);
  EXPECT_FALSE(memo.totals(rows.at(24, 1)).has_value());
}

// The root read gives the totals and coefficients together, and tells from what was kept whether
// the coefficients are clean: a zero or a coefficient that is not a scaled number is not; and
// their upper ends, for what fits in 32 bits.
TEST(SharedRowGroups, RootReadTellsWhetherTheKeptCoefficientsAreClean) {
  const Rows rows;
  const CharCounts three = groups_of(3);  // counts 1, 2, 3
  // Significands in [1, 2): well-formed scaled numbers.
  const std::vector<CharMass> good = {{U'a', ScaledInterval::point({1.0, -3})},
                                      {U'b', ScaledInterval{{1.0, -2}, {1.5, -2}}},
                                      {U'c', ScaledInterval::point({1.5, -1})}};
  std::vector<CharMass> with_zero = good;
  with_zero[1].mass = ScaledInterval::zero();
  struct Case {
    const char* name;
    std::vector<CharMass> keep;
    bool clean;
  };
  const Case cases[] = {
      {"every coefficient a scaled number", good, true},
      {"a zero among them", with_zero, false},
      {"significands outside [1, 2)", coefficients_of(three, 0.5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedRowGroups memo;
    const RowSlice row = rows.at(0, 4);
    memo.keep(row, three);
    EXPECT_FALSE(memo.find_root(row, 2).has_value()) << "no coefficients kept yet";
    memo.keep_coefficients(row, 2, c.keep);
    const auto kept = memo.find_root(row, 2);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->totals.sum, 6u);
    EXPECT_EQ(kept->totals.largest, 3u);
    EXPECT_EQ(std::vector<CharMass>(kept->coefficients.begin(), kept->coefficients.end()), c.keep);
    EXPECT_EQ(kept->clean, c.clean);
    EXPECT_EQ(coefficients_clean(c.keep), c.clean);
    // The upper ends kept with them are each coefficient's own, with the list's extremes.
    ASSERT_EQ(kept->upper_ends.ends.size(), c.keep.size());
    for (std::size_t i = 0; i < c.keep.size(); ++i) {
      const UpperEnd& end = kept->upper_ends.ends[i];
      EXPECT_EQ(end.ch, c.keep[i].ch);
      EXPECT_EQ((ScaledNumber{end.significand, end.exponent}), c.keep[i].mass.hi);
    }
    const ExponentExtremes extremes = exponent_extremes(c.keep);
    EXPECT_EQ(kept->upper_ends.extremes.lowest, extremes.lowest);
    EXPECT_EQ(kept->upper_ends.extremes.largest_upper, extremes.largest_upper);
    EXPECT_FALSE(memo.find_root(row, 3).has_value()) << "another full mass";
  }
  {
    // An upper end whose exponent leaves 32 bits keeps no upper ends; the coefficients are kept.
    const SharedRowGroups memo;
    std::vector<CharMass> far = good;
    far[2].mass = ScaledInterval::point({1.0, std::int64_t{1} << 40});
    memo.keep(rows.at(0, 4), three);
    memo.keep_coefficients(rows.at(0, 4), 2, far);
    const auto kept = memo.find_root(rows.at(0, 4), 2);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->coefficients.size(), 3u);
    EXPECT_TRUE(kept->upper_ends.ends.empty());
  }
  // Counts whose sum leaves 64 bits give no totals, so no root read either.
  const SharedRowGroups memo;
  const CharCounts huge = {{U'a', ~std::uint64_t{0}}, {U'b', 1}};
  memo.keep(rows.at(8, 1), huge);
  memo.keep_coefficients(rows.at(8, 1), 2, {good.begin(), good.begin() + 2});
  EXPECT_TRUE(memo.find_coefficients(rows.at(8, 1), 2).has_value());
  EXPECT_FALSE(memo.find_root(rows.at(8, 1), 2).has_value());
}

TEST(SharedRowGroups, ACopyStartsEmptyWithTheSameLimit) {
  const Rows rows;
  const SharedRowGroups memo(4);
  memo.keep(rows.at(0, 1), groups_of(3));
  const SharedRowGroups copy(memo);
  EXPECT_FALSE(copy.find(rows.at(0, 1)).has_value());
  copy.keep(rows.at(1, 1), groups_of(5));
  EXPECT_FALSE(copy.find(rows.at(1, 1)).has_value());
  copy.keep(rows.at(1, 1), groups_of(4));
  EXPECT_TRUE(copy.find(rows.at(1, 1)).has_value());
}

TEST(SharedPrefixGroups, KeepsGroupsAndBarrenPrefixesUpToTheLimit) {
  const PrefixGroup three{groups_of(3), 3, 4, 9}, two{groups_of(2, U'p'), 2, 1, 3};
  struct Step {
    const char* name;
    std::string_view prefix;
    std::optional<const PrefixGroup*> keep;  // null: barren; absent: only look
    std::optional<PrefixGroup> want;         // a barren prefix gives an empty group, lo == hi == 0
  };
  const Step steps[] = {
      {"nothing kept yet", "中", std::nullopt, std::nullopt},
      {"a group", "中", &three, three},
      {"the first group stays", "中", &two, three},
      {"a barren prefix", "中美", nullptr, PrefixGroup{}},
      {"more than the limit leaves", "大", &three, std::nullopt},
      {"what still fits", "大学", &two, two},
      {"a barren prefix at the limit", "好", nullptr, PrefixGroup{}},
      {"the empty prefix is the index's own", "", &two, std::nullopt},
  };
  const SharedPrefixGroups memo(5);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.keep) memo.keep(s.prefix, *s.keep);
    const auto kept = memo.find(s.prefix);
    ASSERT_EQ(kept.has_value(), s.want.has_value());
    if (!kept) continue;
    EXPECT_EQ(kept->barren, s.keep && *s.keep == nullptr);
    EXPECT_EQ(kept->group == nullptr, kept->barren);
    EXPECT_EQ(kept->group ? *kept->group : PrefixGroup{}, *s.want);
  }
  EXPECT_FALSE(SharedPrefixGroups(memo).find("中").has_value());
}

// Requests read the kept group in place long after the one that found it has dropped its own.
TEST(SharedPrefixGroups, KeepsItsOwnCopyOfTheGroup) {
  const SharedPrefixGroups memo;
  auto found = std::make_unique<PrefixGroup>(PrefixGroup{groups_of(3), 3, 4, 9, {4, 6, 8}});
  const PrefixGroup want = *found;
  memo.keep("中", found.get());
  found->groups.assign(1, {U'x', 1});
  found.reset();
  const auto kept = memo.find("中");
  ASSERT_TRUE(kept.has_value() && kept->group != nullptr);
  EXPECT_EQ(*kept->group, want);
}

// A later request reads the characters of the group's words from the kept starts; starts that do
// not name every group are not kept, and a group without them stays without.
TEST(SharedPrefixGroups, KeepsOneStartPerGroupOrNone) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> want;
  };
  const Case cases[] = {
      {"one per group", {4, 6, 8}, {4, 6, 8}},
      {"none known", {}, {}},
      {"fewer than the groups", {4, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedPrefixGroups memo;
    const PrefixGroup group{groups_of(3), 3, 4, 9, {c.starts.begin(), c.starts.end()}};
    memo.keep("中", &group);
    const auto kept = memo.find("中");
    ASSERT_TRUE(kept.has_value() && kept->group != nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(kept->group->starts.begin(), kept->group->starts.end()), c.want);
  }
}

}  // namespace
}  // namespace tavn
