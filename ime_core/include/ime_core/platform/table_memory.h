// SPDX-License-Identifier: Apache-2.0
#pragma once
// Zero-filled memory for a large table read and written at scattered places: where the system
// allows, it is backed by huge pages, so that a pass over entries far apart takes a few address
// translations instead of one per entry.
#include <cstddef>
#include <memory>

namespace tavn {

struct TableMemoryRelease {
  std::size_t bytes = 0;  // as mapped
  void operator()(void* memory) const;
};
using TableMemory = std::unique_ptr<void, TableMemoryRelease>;

// At least bytes, zero-filled, aligned to 2 MiB; null when the memory cannot be had.
TableMemory allocate_table_memory(std::size_t bytes);

}  // namespace tavn
