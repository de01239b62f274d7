// SPDX-License-Identifier: Apache-2.0
// How soon a realtime query stops once its cancel flag is set, on the default zh pack: the work
// made between keys must give way to the next real key at its next check. Each round starts the
// query of an everyday sentence's keys on a thread of its own, sets the flag after a delay spread
// over the query's own time, and times flag to return; reported in microseconds (median, p99, max)
// with the share of queries that had already ended.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "default_packs/everyday_chinese.h"
#include "default_zh_pack.h"
#include "ime_core/realtime_product/composition_memo.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "typing_loop.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

void BM_RealtimeCancelLatency(benchmark::State& state) {
  testdata::TempDir data;
  auto zh = bench::load_default_zh(data.path(), bench::PackStart::warm);
  if (!zh) return state.SkipWithError(zh.error().c_str());
  std::mt19937 random(98);
  std::vector<double> stop_us;
  double finished_first = 0;
  double rounds = 0;
  for (auto _ : state) {
    for (const testdata::TypedText& sentence : testdata::kEverydayChinese) {
      for (int repeat = 0; repeat < 4; ++repeat) {
        RealtimeQuery query;
        query.keys = sentence.keys;
        query.desired_count = 9;
        CancelFlag cancel{0};
        CompositionMemo memo;
        RealtimeQueryOptions options;
        options.cancel = &cancel;
        options.composition = &memo;
        Clock::time_point returned;
        std::thread worker([&] {
          (void)realtime_query(zh->handle, query, options);
          returned = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        const auto set = Clock::now();
        cancel.store(1);
        worker.join();
        rounds += 1;
        if (returned <= set) {
          finished_first += 1;
        } else {
          stop_us.push_back(std::chrono::duration<double, std::micro>(returned - set).count());
        }
      }
    }
  }
  state.counters["median_us"] = bench::percentile(stop_us, 0.5);
  state.counters["p99_us"] = bench::percentile(stop_us, 0.99);
  state.counters["max_us"] = bench::percentile(stop_us, 1.0);
  state.counters["finished_first"] = rounds > 0 ? finished_first / rounds : 0;
}

BENCHMARK(BM_RealtimeCancelLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
