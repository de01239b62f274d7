// Exact fraction products and comparisons at the size the prediction kernels reach (2,200-bit
// numerators and denominators, about two binary64 weights scaled by 2^1074 multiplied together).
// Target: each at most 5 us.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ime_core/zh_prediction/exact_fraction.h"

namespace {

using namespace tavn;

constexpr unsigned long kBits = 2200;
constexpr std::size_t kPairs = 64;

// Random reduced fractions of full length; `dyadic` makes every denominator 2^(kBits - 1), the
// shape of binary64 weights scaled by 2^1074, whose gcds are cheap.
std::vector<ExactFraction> fractions(bool dyadic = false) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(2200);
  std::vector<ExactFraction> list;
  ExactBitBudget budget;
  while (list.size() < 2 * kPairs) {
    mpz_class numerator = random.get_z_bits(kBits);
    mpz_class denominator = dyadic ? mpz_class(0) : random.get_z_bits(kBits);
    mpz_setbit(numerator.get_mpz_t(), kBits - 1);
    mpz_setbit(numerator.get_mpz_t(), 0);
    mpz_setbit(denominator.get_mpz_t(), kBits - 1);
    auto made = exact_fraction_new(std::move(numerator), std::move(denominator), budget, nullptr);
    if (made && exact_bit_length(made->numerator) > kBits - 8 && exact_bit_length(made->denominator) > kBits - 8) {
      list.push_back(std::move(*made));
    }
  }
  return list;
}

void BM_exact_fraction_mul(benchmark::State& state) {
  const std::vector<ExactFraction> list = fractions();
  ExactBitBudget budget;
  std::size_t i = 0;
  for (auto _ : state) {
    auto product = exact_fraction_mul(list[i], list[i + 1], budget, nullptr);
    benchmark::DoNotOptimize(product);
    i = (i + 2) % list.size();
  }
}
BENCHMARK(BM_exact_fraction_mul);

void BM_exact_fraction_mul_dyadic(benchmark::State& state) {
  const std::vector<ExactFraction> list = fractions(true);
  ExactBitBudget budget;
  std::size_t i = 0;
  for (auto _ : state) {
    auto product = exact_fraction_mul(list[i], list[i + 1], budget, nullptr);
    benchmark::DoNotOptimize(product);
    i = (i + 2) % list.size();
  }
}
BENCHMARK(BM_exact_fraction_mul_dyadic);

void BM_exact_fraction_cmp(benchmark::State& state) {
  const std::vector<ExactFraction> list = fractions();
  ExactBitBudget budget;
  std::size_t i = 0;
  for (auto _ : state) {
    auto order = exact_fraction_cmp(list[i], list[i + 1], budget, nullptr);
    benchmark::DoNotOptimize(order);
    i = (i + 2) % list.size();
  }
}
BENCHMARK(BM_exact_fraction_cmp);

// The common case of the search: the interval nearly decided, the exact step confirms it.
void BM_exact_fraction_cmp_scaled(benchmark::State& state) {
  const std::vector<ExactFraction> list = fractions();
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
