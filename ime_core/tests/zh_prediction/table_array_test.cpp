// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/table_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/shared_row_groups.h"

namespace tavn {
namespace {

// Table memory arrives zero-filled: an element whose default is not all zero bits shows whether
// the elements were really constructed.
struct Marked {
  std::uint32_t mark = 0x5A5A5A5A;
  const void* pointer = nullptr;
};

TEST(TableArray, ConstructsEveryElementOverTheWholeSize) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, (std::size_t{2} << 20) / sizeof(Marked) + 1}) {
    const TableArray<Marked> table(count);
    ASSERT_TRUE(table);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(table[i].mark, 0x5A5A5A5Au) << count << " at " << i;
      ASSERT_EQ(table[i].pointer, nullptr);
    }
    table[count - 1].mark = 1;  // writable to the last element
    EXPECT_EQ(table[count - 1].mark, 1u);
  }
  EXPECT_FALSE(TableArray<Marked>());
}

// Blocks move when the list of blocks grows, and a list longer than a block gets one of its own:
// what was handed out stays where it is, and no later list is handed room inside it.
TEST(FixedBlocks, KeepWhatTheyHandedOutAsBlocksAreAdded) {
  FixedBlocks<std::uint64_t> blocks;
  std::vector<std::span<std::uint64_t>> handed;
  const std::size_t lengths[] = {3, FixedBlocks<std::uint64_t>::kBlockLength, 5,
                                 FixedBlocks<std::uint64_t>::kBlockLength + 7, 1};
  for (int round = 0; round < 8; ++round) {
    for (const std::size_t length : lengths) {
      const std::span<std::uint64_t> room = blocks.room_for(length);
      ASSERT_EQ(room.size(), length);
      for (std::size_t i = 0; i < length; ++i) room[i] = handed.size() * 1000003 + i;
      handed.push_back(room);
    }
  }
  for (std::size_t k = 0; k < handed.size(); ++k) {
    for (std::size_t i = 0; i < handed[k].size(); ++i) ASSERT_EQ(handed[k][i], k * 1000003 + i) << k << " at " << i;
  }
}

}  // namespace
}  // namespace tavn
