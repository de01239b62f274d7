// Interval sum, product and quotient of the scaled kernels: each must stay a few nanoseconds and
// never allocate. Allocations are counted by replacing the global operator new for this program;
// the "allocs" counter is allocations per operation inside the timed loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "ime_core/zh_prediction/scaled_interval.h"

namespace {

std::atomic<std::uint64_t> g_allocations{0};

}  // namespace

// Out of line, so that the compiler does not pair an inlined malloc with a library delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using tavn::ScaledInterval;
using tavn::ScaledNumber;

// Operands with mixed significands and exponents, so the branches are not all predicted alike.
std::vector<ScaledInterval> operands() {
  std::vector<ScaledInterval> out;
  std::uint64_t state = 0x9E3779B97F4A7C15;
  for (int i = 0; i < 256; ++i) {
    state = state * 6364136223846793005 + 1442695040888963407;
    const double lo = 1.0 + static_cast<double>(state >> 12) * 0x1p-52;
    const double hi = lo + (2.0 - lo) * 0.25;
    const auto exponent = static_cast<std::int64_t>(state % 200) - 100;
    out.push_back({ScaledNumber{lo, exponent}, ScaledNumber{hi, exponent}});
  }
  return out;
}

template <class Op>
void run(benchmark::State& state, Op op) {
  const std::vector<ScaledInterval> values = operands();
  std::size_t i = 0;
  const std::uint64_t before = g_allocations.load();
  for (auto _ : state) {
    const ScaledInterval& a = values[i & 255];
    const ScaledInterval& b = values[(i + 97) & 255];
    auto result = op(a, b);
    benchmark::DoNotOptimize(result);
    ++i;
  }
  const auto allocations = static_cast<double>(g_allocations.load() - before);
  state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

void BM_IntervalAdd(benchmark::State& state) { run(state, tavn::interval_add); }
void BM_IntervalMul(benchmark::State& state) { run(state, tavn::interval_mul); }
void BM_IntervalDiv(benchmark::State& state) { run(state, tavn::interval_div); }
BENCHMARK(BM_IntervalAdd);
BENCHMARK(BM_IntervalMul);
BENCHMARK(BM_IntervalDiv);

}  // namespace
