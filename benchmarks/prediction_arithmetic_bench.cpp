// SPDX-License-Identifier: Apache-2.0
// The arithmetic of Chinese prediction. Interval sum, product and quotient of the scaled kernels:
// each must stay a few nanoseconds and never allocate; allocations are counted by replacing the
// global operator new for this program, and the "allocs" counter is allocations per operation
// inside the timed loop. Exact fraction products and comparisons at the size the prediction
// kernels reach (2,200-bit numerators and denominators, about two binary64 weights scaled by
// 2^1074 multiplied together), in the kernels' shape: each at most 5 us. The random shape shows
// the worst case, bound by the two gcds a reduced product needs.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/exact_fraction.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace {

using tavn::bench::g_allocations;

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

namespace {

using tavn::ExactBitBudget;
using tavn::ExactFraction;
using tavn::exact_bit_length;
using tavn::exact_fraction_cmp;
using tavn::exact_fraction_cmp_scaled;
using tavn::exact_fraction_mul;
using tavn::exact_fraction_new;

constexpr unsigned long kBits = 2200;
constexpr std::size_t kPairs = 64;

// The shapes of 2,200-bit fractions. The kernels' values are binary64 weights scaled by 2^1074
// and count ratios, multiplied and summed: sums leave any numerator, while a denominator stays a
// power of two times a few 64-bit totals. Dyadic denominators are pure weights. Random full-length
// denominators are the worst case, where the two cross gcds of 2,200-bit numbers dominate.
enum class Shape { kernel, dyadic, random };

mpz_class denominator_of(Shape shape, gmp_randclass& random) {
  switch (shape) {
    case Shape::kernel: {
      mpz_class totals = 1;
      for (int i = 0; i < 3; ++i) totals *= mpz_class(random.get_z_bits(64)) | (mpz_class(1) << 63);
      return totals << (kBits - 192);
    }
    case Shape::dyadic:
      return mpz_class(1) << (kBits - 1);
    case Shape::random:
      break;
  }
  mpz_class denominator = random.get_z_bits(kBits);
  mpz_setbit(denominator.get_mpz_t(), kBits - 1);
  return denominator;
}

std::vector<ExactFraction> fractions(Shape shape) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(2200);
  std::vector<ExactFraction> list;
  ExactBitBudget budget;
  while (list.size() < 2 * kPairs) {
    mpz_class numerator = random.get_z_bits(kBits);
    mpz_setbit(numerator.get_mpz_t(), kBits - 1);
    mpz_setbit(numerator.get_mpz_t(), 0);
    auto made = exact_fraction_new(std::move(numerator), denominator_of(shape, random), budget, nullptr);
    if (made && exact_bit_length(made->numerator) > kBits - 8 && exact_bit_length(made->denominator) > kBits - 8) {
      list.push_back(std::move(*made));
    }
  }
  return list;
}

// Times op over consecutive pairs of the list.
template <class Op>
void run_pairs(benchmark::State& state, const std::vector<ExactFraction>& list, Op op) {
  ExactBitBudget budget;
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = op(list[i], list[i + 1], budget, nullptr);
    benchmark::DoNotOptimize(result);
    i = (i + 2) % list.size();
  }
}

void BM_exact_fraction_mul(benchmark::State& state) {
  run_pairs(state, fractions(Shape::kernel), exact_fraction_mul);
}
void BM_exact_fraction_mul_dyadic(benchmark::State& state) {
  run_pairs(state, fractions(Shape::dyadic), exact_fraction_mul);
}
void BM_exact_fraction_mul_random(benchmark::State& state) {
  run_pairs(state, fractions(Shape::random), exact_fraction_mul);
}
void BM_exact_fraction_cmp(benchmark::State& state) { run_pairs(state, fractions(Shape::kernel), exact_fraction_cmp); }
void BM_exact_fraction_cmp_random(benchmark::State& state) {
  run_pairs(state, fractions(Shape::random), exact_fraction_cmp);
}
BENCHMARK(BM_exact_fraction_mul);
BENCHMARK(BM_exact_fraction_mul_dyadic);
BENCHMARK(BM_exact_fraction_mul_random);
BENCHMARK(BM_exact_fraction_cmp);
BENCHMARK(BM_exact_fraction_cmp_random);

// The common case of the search: the interval nearly decided, the exact step confirms it.
void BM_exact_fraction_cmp_scaled(benchmark::State& state) {
  const std::vector<ExactFraction> list = fractions(Shape::kernel);
  ExactBitBudget budget;
  std::size_t i = 0;
  for (auto _ : state) {
    const ExactFraction& a = list[i];
    const std::int64_t exponent = static_cast<std::int64_t>(exact_bit_length(a.numerator)) -
                                  static_cast<std::int64_t>(exact_bit_length(a.denominator)) - 1;
    auto order = exact_fraction_cmp_scaled(a, 1.5, exponent, budget, nullptr);
    benchmark::DoNotOptimize(order);
    i = (i + 1) % list.size();
  }
}
BENCHMARK(BM_exact_fraction_cmp_scaled);

}  // namespace
