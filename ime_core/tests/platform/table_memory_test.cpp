// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/table_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tavn {
namespace {

// The table's users take untouched entries to be zero and write anywhere in the size they asked
// for, first byte to last; sizes off the huge page boundary are rounded up, not down.
TEST(TableMemory, ZeroFilledAlignedAndWritableOverTheWholeSize) {
  struct Case {
    std::size_t bytes;
  };
  for (const Case c : {Case{1}, Case{4096}, Case{(std::size_t{2} << 20) - 8}, Case{std::size_t{2} << 20},
                       Case{(std::size_t{2} << 20) + 24}, Case{std::size_t{5} << 20}}) {
    SCOPED_TRACE(c.bytes);
    TableMemory table = allocate_table_memory(c.bytes);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.get()) % (std::size_t{2} << 20), 0u);
    EXPECT_GE(table.get_deleter().bytes, c.bytes);
    auto* bytes = static_cast<unsigned char*>(table.get());
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < c.bytes; i += 512) nonzero += bytes[i] != 0 ? 1 : 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_EQ(bytes[c.bytes - 1], 0);
    std::memset(bytes, 0x5A, c.bytes);
    EXPECT_EQ(bytes[c.bytes - 1], 0x5A);
  }
}

TEST(TableMemory, NothingForZeroBytes) { EXPECT_EQ(allocate_table_memory(0), nullptr); }

}  // namespace
}  // namespace tavn
