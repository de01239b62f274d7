// SPDX-License-Identifier: Apache-2.0
#pragma once
// While a RefusedAllocations lives, this thread's allocations of at least its size fail with
// std::bad_alloc, as they would when memory runs out; smaller ones (a status text) still succeed.
// The test program's operator new, in refused_allocations_test.cpp, does the refusing.
#include <cstddef>

namespace tavn::test_support {

// 0 refuses nothing.
void refuse_allocations_from(std::size_t size);

class RefusedAllocations {
 public:
  explicit RefusedAllocations(std::size_t from_size = 64) { refuse_allocations_from(from_size); }
  ~RefusedAllocations() { refuse_allocations_from(0); }
  RefusedAllocations(const RefusedAllocations&) = delete;
  RefusedAllocations& operator=(const RefusedAllocations&) = delete;
};

}  // namespace tavn::test_support
