// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/row_range_sums.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {
namespace {

std::shared_ptr<const ObservedRow> make_row(std::uint64_t full_mass) {
  return std::make_shared<const ObservedRow>(ObservedRow{RowSlice{}, full_mass, 0, {}});
}

PrefixRangeRef make_range() { return std::make_shared<const PrefixRange>(); }

// Sums kept for one (row, range, prefix) are never handed to a key that differs in any one of
// the three: another state's row over the same prefix, another context's range, a prefix that
// shares bytes with the kept one.
TEST(RowRangeSums, AnswersOnlyTheKeyTheSumsWereKeptFor) {
  const auto row = make_row(100);
  const auto other_row = make_row(100);
  const PrefixRangeRef range = make_range();
  const PrefixRangeRef other_range = make_range();
  struct Probe {
    const char* name;
    const ObservedRow* row;
    const PrefixRange* range;
    std::string_view prefix;
    bool found;
  };
  RowRangeSums table;
  table.keep(row, range, "中国", {7, 3});
  const Probe probes[] = {
      {"the key kept", row.get(), range.get(), "中国", true},
      {"another row", other_row.get(), range.get(), "中国", false},
      {"another range", row.get(), other_range.get(), "中国", false},
      {"a shorter prefix", row.get(), range.get(), "中", false},
      {"a longer prefix", row.get(), range.get(), "中国人", false},
      {"the same length, other bytes", row.get(), range.get(), "中华", false},
      {"the empty prefix", row.get(), range.get(), "", false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    const RowRangeSums::Sums* found = table.find(p.row, p.range, p.prefix);
    ASSERT_EQ(found != nullptr, p.found);
    if (found) {
      EXPECT_EQ(found->sum, 7u);
      EXPECT_EQ(found->largest, 3u);
    }
  }
}

// Keys that differ in one part only each keep their own sums, and keeping a key again leaves
// the first sums in place.
TEST(RowRangeSums, NeighbouringKeysKeepTheirOwnSums) {
  const auto row = make_row(100);
  const auto other_row = make_row(100);
  const PrefixRangeRef range = make_range();
  const PrefixRangeRef other_range = make_range();
  RowRangeSums table;
  table.keep(row, range, "", {1, 1});
  table.keep(row, range, "中", {2, 2});
  table.keep(row, other_range, "中", {3, 3});
  table.keep(other_row, range, "中", {4, 4});
  table.keep(row, range, "中", {9, 9});
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.find(row.get(), range.get(), "")->sum, 1u);
  EXPECT_EQ(table.find(row.get(), range.get(), "中")->sum, 2u);
  EXPECT_EQ(table.find(row.get(), other_range.get(), "中")->sum, 3u);
  EXPECT_EQ(table.find(other_row.get(), range.get(), "中")->sum, 4u);
}

// A row or range whose last other owner lets go stays alive while the table holds sums for it:
// a new object made at its address would otherwise be answered with the old one's sums.
TEST(RowRangeSums, HoldsTheRowsAndRangesItAnswersFor) {
  RowRangeSums table;
  auto row = make_row(100);
  auto range = make_range();
  const std::weak_ptr<const ObservedRow> row_seen = row;
  const std::weak_ptr<const PrefixRange> range_seen = range;
  table.keep(row, range, "中", {5, 5});
  row.reset();
  range.reset();
  EXPECT_FALSE(row_seen.expired());
  EXPECT_FALSE(range_seen.expired());
}

// Far more keys than the first table holds, many of them landing on the same slots: every one
// kept before a growth is still found after it, with its own sums, and none that was left out is.
TEST(RowRangeSums, KeepsEverySumAcrossGrowth) {
  std::vector<std::shared_ptr<const ObservedRow>> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(make_row(100));
  std::vector<PrefixRangeRef> ranges;
  for (int i = 0; i < 10; ++i) ranges.push_back(make_range());
  std::vector<std::string> prefixes;
  for (int i = 0; i < 40; ++i) prefixes.push_back("p" + std::to_string(i));
  auto sum_of = [](std::size_t r, std::size_t g, std::size_t p) { return (r * 100 + g) * 100 + p; };
  RowRangeSums table;
  std::uint64_t kept = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t g = 0; g < ranges.size(); ++g) {
      for (std::size_t p = 0; p < prefixes.size(); p += 2) {
        table.keep(rows[r], ranges[g], prefixes[p], {sum_of(r, g, p), p});
        ++kept;
      }
    }
  }
  EXPECT_EQ(table.size(), kept);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t g = 0; g < ranges.size(); ++g) {
      for (std::size_t p = 0; p < prefixes.size(); ++p) {
        const RowRangeSums::Sums* found = table.find(rows[r].get(), ranges[g].get(), prefixes[p]);
        ASSERT_EQ(found != nullptr, p % 2 == 0) << r << " " << g << " " << prefixes[p];
        if (found) {
          ASSERT_EQ(found->sum, sum_of(r, g, p)) << r << " " << g << " " << prefixes[p];
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavn
