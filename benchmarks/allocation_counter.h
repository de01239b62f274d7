// SPDX-License-Identifier: Apache-2.0
#pragma once
// Counts the program's allocations by replacing the global operator new, for benchmarks that must
// show a hot path allocates nothing. Include it in one source file of a program only.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tavn::bench {

inline std::atomic<std::uint64_t> g_allocations{0};

}  // namespace tavn::bench

// Out of line, so that the compiler does not pair an inlined malloc with a library delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  tavn::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
