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

namespace tavn::test_support {

void refuse_allocations_from(std::size_t size) { g_refused_from = size; }

namespace {

TEST(RefusedAllocations, RefusesOnlyBlocksOfTheSizeAndOnlyWhileAlive) {
  {
    RefusedAllocations refused(1024);
    EXPECT_NO_THROW(std::make_unique<char[]>(1023));
    EXPECT_THROW(std::make_unique<char[]>(1024), std::bad_alloc);
  }
  EXPECT_NO_THROW(std::make_unique<char[]>(1 << 20));
}

}  // namespace
}  // namespace tavn::test_support
