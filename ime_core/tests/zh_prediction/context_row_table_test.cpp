// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/context_row_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace tavn {
namespace {

using Row = std::shared_ptr<const int>;

// Keys that share a slot, zero among them, and a key stored with no row (a context looked up and
// found to have none) are each found as put in, and a key not put in is not found.
TEST(ContextRowTable, FindsEachKeyAsPutIn) {
  // Two expected keys make four slots: keys four apart share most probes.
  ContextRowTable<std::uint64_t, Row> table(std::pmr::get_default_resource(), 2);
  EXPECT_EQ(table.find(0), nullptr);
  EXPECT_TRUE(table.empty());
  const std::vector<std::uint64_t> keys = {0, 4, 8, std::uint64_t{1} << 32, (std::uint64_t{7} << 32) | 3};
  for (std::uint64_t key : keys) table.emplace(key, std::make_shared<const int>(static_cast<int>(key % 1000)));
  table.emplace(12, nullptr);
  EXPECT_EQ(table.size(), keys.size() + 1);
  for (std::uint64_t key : keys) {
    const Row* row = table.find(key);
    ASSERT_NE(row, nullptr) << key;
    ASSERT_NE(*row, nullptr) << key;
    EXPECT_EQ(**row, static_cast<int>(key % 1000)) << key;
  }
  ASSERT_NE(table.find(12), nullptr);
  EXPECT_EQ(*table.find(12), nullptr);
  for (std::uint64_t key : std::vector<std::uint64_t>{1, 16, std::uint64_t{7} << 32, (std::uint64_t{3} << 32) | 7}) {
    EXPECT_EQ(table.find(key), nullptr) << key;
  }
}

// A key put in again keeps its first row, and the table holds one of it.
TEST(ContextRowTable, PuttingAKeyAgainKeepsItsFirstRow) {
  ContextRowTable<std::uint32_t, Row> table(std::pmr::get_default_resource(), 4);
  const Row& first = table.emplace(5, std::make_shared<const int>(1));
  const Row& again = table.emplace(5, std::make_shared<const int>(2));
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(**table.find(5), 1);
  EXPECT_EQ(table.size(), 1u);
}

// Growing far past its first slots moves no row: an address handed out before still holds it.
TEST(ContextRowTable, RowsStayInPlaceAsItGrows) {
  ContextRowTable<std::uint32_t, Row> table(std::pmr::get_default_resource(), 1);
  std::vector<const Row*> handed;
  for (std::uint32_t key = 0; key < 5000; ++key) {
    handed.push_back(&table.emplace(key * 64, std::make_shared<const int>(static_cast<int>(key))));
  }
  EXPECT_EQ(table.size(), 5000u);
  for (std::uint32_t key = 0; key < 5000; ++key) {
    ASSERT_EQ(table.find(key * 64), handed[key]) << key;
    EXPECT_EQ(**handed[key], static_cast<int>(key)) << key;
    EXPECT_EQ(table.find(key * 64 + 1), nullptr) << key;
  }
}

}  // namespace
}  // namespace tavn
