#pragma once
// Allocation failure on demand for the prediction tests. This program's operator new (in
// char_masses_test.cpp, the one place that may define it) throws std::bad_alloc for blocks of table
// size while the flag is set on the calling thread, as it would when memory runs out; the small
// blocks a status text needs still succeed.
#include <cstddef>

namespace tavn::test_support {

inline thread_local bool refuse_table_allocations = false;
inline constexpr std::size_t kRefusedAllocationSize = 64;

class RefusedAllocations {
 public:
  RefusedAllocations() { refuse_table_allocations = true; }
  ~RefusedAllocations() { refuse_table_allocations = false; }
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace tavn::test_support
