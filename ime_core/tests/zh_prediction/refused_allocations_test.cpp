// SPDX-License-Identifier: Apache-2.0
#include "refused_allocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

thread_local std::size_t g_refused_from = 0;

}  // namespace

// Out of line, so that the compiler does not pair an inlined malloc with a library delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (g_refused_from != 0 && size >= g_refused_from) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
// The array and nothrow forms too (std::stable_sort's buffer takes the nothrow one): a sanitizer's
// runtime replaces each form apart, and would hand this delete blocks of its own allocator.
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete[](void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_refused_from != 0 && size >= g_refused_from) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace tavn::test_support {

void refuse_allocations_from(std::size_t size) { g_refused_from = size; }

namespace {

// The block is seen outside, so that the compiler may not leave out an allocation nobody uses.
void* volatile g_allocated = nullptr;
void allocate(std::size_t size) {
  auto block = std::make_unique<char[]>(size);
  g_allocated = block.get();
}

TEST(RefusedAllocations, RefusesOnlyBlocksOfTheSizeAndOnlyWhileAlive) {
  {
    RefusedAllocations refused(1024);
    EXPECT_NO_THROW(allocate(1023));
    EXPECT_THROW(allocate(1024), std::bad_alloc);
  }
  EXPECT_NO_THROW(allocate(1 << 20));
}

}  // namespace
}  // namespace tavn::test_support
