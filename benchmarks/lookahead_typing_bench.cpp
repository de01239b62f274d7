// SPDX-License-Identifier: Apache-2.0
// The everyday sentences typed in process as the service's candidate task schedules the work, on
// the letter layout and on the phone digit keys (which no setting of the service chooses, so their
// figure comes from here): after each key's page the pages of its likely next keys are made on the
// lookahead pool (two idle threads, going on with the composition's memo), and the next key comes
// 120 ms later. A key whose page was made ahead is shown at once; any other cancels the work and is
// queried then, on the same memo. Per key: key -> page median, p99 and max, the median of the keys
// not made ahead, the share made ahead (ahead_hits), the pool's CPU per key, and the process's
// peak RSS.
// Run e.g. build/benchmarks/lookahead_typing_bench (tools/build-data first).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "candidate_task/lookahead_pool.h"
#include "default_packs/everyday_chinese.h"
#include "default_zh_pack.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/next_keys.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "process_cpu.h"
#include "typing_loop.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kRows = 9;

RealtimeQuery query_of(std::string_view keys, ChineseInputLayout layout) {
  RealtimeQuery query;
  query.keys = keys;
  query.layout = layout;
  query.desired_count = kRows;
  return query;
}

// The pages made ahead of the last key, by their keys; the pages themselves are kept, as the
// service keeps them, so that their memory counts.
struct PagesMade {
  std::mutex mutex;
  std::map<std::string, RealtimeProduct> pages;
};

// The composition's memo, held by one query at a time: the key's or the work between keys'.
struct SharedMemo {
  std::mutex mutex;
  CompositionMemo memo;
};

// The work between keys after the page of `keys`: the pages of its likely next keys, at most
// kPagesAheadLimit, on the composition's memo.
std::shared_ptr<LookaheadTicket> look_ahead(const EngineHandle& view, std::string keys, ChineseInputLayout layout,
                                            std::shared_ptr<PagesMade> made, std::shared_ptr<SharedMemo> memo) {
  auto ticket = std::make_shared<LookaheadTicket>();
  LookaheadPool::shared().run(ticket, [&view, keys = std::move(keys), layout, made, memo](const CancelFlag* cancel) {
    const std::string next = likely_next_keys(view, keys, layout);
    std::lock_guard held(memo->mutex);
    for (std::size_t i = 0; i < next.size() && i < kPagesAheadLimit; ++i) {
      if (is_cancelled(cancel)) return;
      const std::string longer = keys + next[i];
      RealtimeQueryOptions options;
      options.cancel = cancel;
      options.composition = &memo->memo;
      auto page = realtime_query(view, query_of(longer, layout), options);
      if (!page) continue;
      std::lock_guard guard(made->mutex);
      // The key that cancels clears the pages under this lock: nothing goes in after it.
      if (is_cancelled(cancel)) return;
      made->pages.insert_or_assign(longer, std::move(*page));
    }
  });
  return ticket;
}

void type_with_lookahead(benchmark::State& state, ChineseInputLayout layout) {
  const bench::LoadedZh& pack = bench::default_zh_once();
  if (!pack.zh) return state.SkipWithError(pack.error.c_str());
  const EngineHandle& view = pack.zh->handle;
  std::vector<double> to_page_us;
  std::vector<double> miss_us;
  double hits = 0;
  bench::ProcessCpu spent;
  for (auto _ : state) {
    const bench::ProcessCpu before = bench::process_cpu(::getpid(), kLookaheadThreadName);
    for (const testdata::TypedText& sentence : testdata::kEverydayChinese) {
      std::string keys(sentence.keys);
      if (layout != ChineseInputLayout::letters) keys = map_layout_letters(keys, layout);
      auto memo = std::make_shared<SharedMemo>();
      auto made = std::make_shared<PagesMade>();
      std::shared_ptr<LookaheadTicket> working;
      for (std::size_t n = 1; n <= keys.size(); ++n) {
        state.PauseTiming();
        std::this_thread::sleep_for(120ms);
        state.ResumeTiming();
        const std::string typed = keys.substr(0, n);
        const auto begin = std::chrono::steady_clock::now();
        if (working) working->token.cancel();
        std::optional<RealtimeProduct> page;
        {
          std::lock_guard guard(made->mutex);
          if (auto found = made->pages.find(typed); found != made->pages.end()) page = std::move(found->second);
          made->pages.clear();
        }
        const bool hit_now = page.has_value();
        if (page) {
          hits += 1;
        } else {
          // The work between keys lets go of the memo at its next check of the cancelled token.
          std::lock_guard held(memo->mutex);
          RealtimeQueryOptions options;
          options.composition = &memo->memo;
          auto fresh = realtime_query(view, query_of(typed, layout), options);
          if (!fresh) return state.SkipWithError(fresh.error().c_str());
          page = std::move(*fresh);
        }
        to_page_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        if (!hit_now) miss_us.push_back(to_page_us.back());
        benchmark::DoNotOptimize(page);
        working = look_ahead(view, typed, layout, made, memo);
      }
      if (working) working->token.cancel();
      if (!LookaheadPool::shared().wait_idle(30s)) return state.SkipWithError("the lookahead pool did not stop");
    }
    const bench::ProcessCpu after = bench::process_cpu(::getpid(), kLookaheadThreadName);
    spent.named_ms += after.named_ms - before.named_ms;
  }
  const auto keys = static_cast<double>(to_page_us.size());
  state.counters["keys"] = keys;
  state.counters["median_us"] = bench::percentile(to_page_us, 0.5);
  state.counters["p99_us"] = bench::percentile(to_page_us, 0.99);
  state.counters["max_us"] = bench::percentile(to_page_us, 1.0);
  state.counters["ahead_hits"] = keys > 0 ? hits / keys : 0;
  state.counters["lookahead_cpu_per_key_us"] = keys > 0 ? spent.named_ms * 1000.0 / keys : 0;
  state.counters["peak_rss_MB"] = bench::peak_rss_mb();
  state.counters["miss_median_us"] = bench::percentile(miss_us, 0.5);
}

void BM_LookaheadTypingLetters(benchmark::State& state) { type_with_lookahead(state, ChineseInputLayout::letters); }
void BM_LookaheadTypingDigits(benchmark::State& state) { type_with_lookahead(state, ChineseInputLayout::digits); }

BENCHMARK(BM_LookaheadTypingLetters)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookaheadTypingDigits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
