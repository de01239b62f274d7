// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/table_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace tavn {

namespace {

// The size of a huge page on the machines this runs on; the table is aligned to it so that the
// system can back it with whole huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void TableMemoryRelease::operator()(void* memory) const {
  if (memory != nullptr) ::munmap(memory, bytes);
}

TableMemory allocate_table_memory(std::size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePage) return TableMemory(nullptr, TableMemoryRelease{});
  const std::size_t size = round_up(bytes);
  // Mapped one huge page larger, then trimmed to an aligned start.
  const std::size_t mapped = size + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return TableMemory(nullptr, TableMemoryRelease{});
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* table = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the table works the same, a little slower.
  ::madvise(table, size, MADV_HUGEPAGE);
  return TableMemory(table, TableMemoryRelease{size});
}

}  // namespace tavn
