// SPDX-License-Identifier: Apache-2.0
// Candidate pages on a generated 500,000-word lexicon, 9 rows asked for: what a page costs beyond
// its realtime query (the page contract, re-verifying every record and computing its identity,
// the three JSON texts), the query snapshot taken under the owner's mutex, and the whole call.
// Targets: the page work at most 200 us median, create_query at most 1 us.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner/candidate_page.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

struct Setup {
  EngineOwner* owner = nullptr;
  std::vector<PageQueryInput> inputs;
  std::vector<RealtimeProduct> products;  // realtime_query's answer to each input
};

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    Setup s;
    auto* handle = new EngineHandle(make_engine_handle(std::move(engine)));
    if (create_owner(&handle, nullptr, &s.owner) != 0) std::abort();
    std::uniform_int_distribution<std::size_t> length(4, 16);
    auto query = snapshot_query(*s.owner);
    for (int i = 0; i < 200; ++i) {
      PageQueryInput input;
      input.keys = testdata::typed_letters(spellings, random, length(random));
      input.context = {"我们"};
      input.desired_count = 9;
      RealtimeQuery request;
      request.keys = input.keys;
      request.context = input.context;
      request.desired_count = 9;
      auto product = realtime_query(query->engine, request);
      if (!product) std::abort();
      s.inputs.push_back(std::move(input));
      s.products.push_back(std::move(*product));
    }
    return s;
  }();
  return built;
}

// Everything a page does once its realtime product is there.
void BM_PageBeyondRealtimeQuery(benchmark::State& state) {
  const Setup& s = setup();
  const QueryHandle query = *snapshot_query(*s.owner);
  std::size_t next = 0;
  std::size_t rows = 0;
  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RealtimeProduct product = s.products[next];
    state.ResumeTiming();
    auto page = assemble_candidate_page(query, s.inputs[next], std::move(product), nullptr);
    if (!page) {
      state.SkipWithError(render_owner_error(page.error()).c_str());
      break;
    }
    rows += (*page)->shown->rows.size();
    for (const CandidateRow& row : (*page)->shown->rows) records += row.choice ? 1 : 0;
    benchmark::DoNotOptimize(page);
    state.PauseTiming();
    page->reset();  // freeing the page is the caller's, later
    state.ResumeTiming();
    next = (next + 1) % s.inputs.size();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PageBeyondRealtimeQuery)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CreateQuery(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    QueryHandle* query = nullptr;
    if (create_query(s.owner, &query) != 0) state.SkipWithError("create_query failed");
    benchmark::DoNotOptimize(query);
    free_query_handle(&query);
  }
}
BENCHMARK(BM_CreateQuery)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole road of a key press: query, page call, page info.
void BM_QueryPageCall(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  for (auto _ : state) {
    const PageQueryInput& input = s.inputs[next];
    QueryHandle* query = nullptr;
    CandidatePage* page = nullptr;
    create_query(s.owner, &query);
    const std::int32_t status =
        query_page_call(&query, input.keys.c_str(), 0, 0, 0, "我们", 9, 0, nullptr, nullptr, &page);
    if (status != 0) state.SkipWithError("page call failed");
    PageInfo info;
    page_info_call(page, &info);
    benchmark::DoNotOptimize(info);
    free_candidate_page(&page);
    next = (next + 1) % s.inputs.size();
  }
}
BENCHMARK(BM_QueryPageCall)->Unit(benchmark::kMicrosecond);

}  // namespace
