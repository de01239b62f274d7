// SPDX-License-Identifier: Apache-2.0
// Hashing throughput of the core SHA-256 over small, page-sized and pack-sized inputs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ime_core/sha256/sha256.h"

namespace {

void BM_Sha256(benchmark::State& state) {
  std::vector<std::uint8_t> input(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (auto _ : state) {
    tavn::Sha256 hasher;
    hasher.update(input);
    benchmark::DoNotOptimize(hasher.finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Sha256)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace
