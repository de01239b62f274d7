// SPDX-License-Identifier: Apache-2.0
// Fan-out bundles of the prediction search, on an expanded node shaped like a common one: 200
// characters with their own mass, 5,000 base-supported characters (the masses list 200 of the
// heaviest ones). Draining hands out every child as the search does (refreshing whenever the head
// is unresolved, then the final check); the first 16 is what a short prediction takes from the
// root. "allocs" counts allocations per iteration: a bundle makes none.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "ime_core/zh_prediction/fanout_bundle.h"

namespace {

using tavn::bench::g_allocations;

using tavn::FanoutBundle;
using tavn::NextCharDistribution;
using tavn::ScaledInterval;
using tavn::ScaledNumber;

constexpr std::uint64_t kSupportRows = 5000;
constexpr std::uint64_t kMasses = 200;

ScaledInterval random_interval(std::mt19937_64& random, std::int64_t exponent) {
  const double lo = 1.0 + static_cast<double>(random() >> 12) * 0x1p-52;
  const double hi = std::min(lo * (1 + 0x1p-40), 0x1.fffffffffffffp0);
  return {ScaledNumber{lo, exponent}, ScaledNumber{hi, exponent}};
}

NextCharDistribution common_node() {
  std::mt19937_64 random(211);
  NextCharDistribution d;
  auto support = std::make_shared<tavn::CharCounts>();
  for (std::uint64_t rank = 0; rank < kSupportRows; ++rank) {
    const std::uint64_t count = 1'000'000 / (rank + 1);  // Zipf-like; equal counts in the tail
    support->push_back({static_cast<char32_t>(0x4E00 + (rank * 7919) % 20'000), count});
    d.base_total += count;
  }
  std::sort(support->begin(), support->end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  // The listed characters: mostly heavy base characters, some the base level does not know.
  for (std::uint64_t i = 0; d.masses.size() < kMasses; ++i) {
    const auto ch = static_cast<std::uint32_t>(i % 4 == 3 ? 0x9F00 + i : (*support)[random() % 1000].first);
    if (std::any_of(d.masses.begin(), d.masses.end(), [ch](const tavn::CharMass& m) { return m.ch == ch; })) continue;
    d.masses.push_back({ch, random_interval(random, -static_cast<std::int64_t>(random() % 16) - 4)});
  }
  std::sort(d.masses.begin(), d.masses.end(), [](const auto& a, const auto& b) { return a.ch < b.ch; });
  d.support = std::move(support);
  d.end_base_weight = random_interval(random, -1);
  d.normaliser = random_interval(random, 0);
  return d;
}

// The number of children every base-supported or listed character gives.
std::uint64_t children_of(const NextCharDistribution& d) {
  std::uint64_t listed_in_support = 0;
  for (const auto& entry : d.masses) {
    listed_in_support +=
        std::any_of(d.support->begin(), d.support->end(), [&](const auto& row) { return row.first == entry.ch; });
  }
  return d.masses.size() + d.support->size() - listed_in_support;
}

// Takes up to limit children as the search does; the final check when the support runs out.
void hand_out(benchmark::State& state, std::uint64_t limit) {
  const NextCharDistribution d = common_node();
  const std::uint64_t support = children_of(d);
  const std::uint64_t before = g_allocations.load();
  std::uint64_t handed_out = 0;
  for (auto _ : state) {
    FanoutBundle bundle = tavn::make_fanout_bundle(0, 1, 64, support, ScaledInterval::one());
    if (!tavn::refresh_bundle(bundle, d, nullptr)) state.SkipWithError("refresh failed");
    for (std::uint64_t i = 0; i < limit && bundle.support > 0; ++i) {
      if (!bundle.head_resolved && !tavn::refresh_bundle(bundle, d, nullptr)) state.SkipWithError("refresh failed");
      auto child = tavn::take_bundle_head(bundle, d, nullptr);
      if (!child) state.SkipWithError("take failed");
      benchmark::DoNotOptimize(child);
      ++handed_out;
    }
    if (bundle.support == 0 && !tavn::refresh_bundle(bundle, d, nullptr)) state.SkipWithError("final check failed");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(handed_out));
  state.counters["children"] = static_cast<double>(support);
  const auto allocations = static_cast<double>(g_allocations.load() - before);
  state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

void BM_FanoutBundleAllChildren(benchmark::State& state) { hand_out(state, UINT64_MAX); }
void BM_FanoutBundleFirst16(benchmark::State& state) { hand_out(state, 16); }
BENCHMARK(BM_FanoutBundleAllChildren)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FanoutBundleFirst16)->Unit(benchmark::kMicrosecond);

}  // namespace
