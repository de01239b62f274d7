// SPDX-License-Identifier: Apache-2.0
// A session's 9-row Chinese candidate page through the engine manager, on a generated
// 500,000-word lexicon: what the manager itself adds (the query handle under the engine's locks,
// the page filled and its texts parsed, the page contract) over pages the call surface has already
// made, the whole operation, and the call surface's query alone. Target: the manager's own cost at
// most 20 us per page beyond the call surface's query.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "engine_mgr/native_engine_ops.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine_owner_ffi/page_calls.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::uint32_t kRows = 9;
const std::vector<std::string> kContext = {"我们"};

struct Setup {
  testdata::TempDir dir;
  std::shared_ptr<NativeEngine> engine;
  std::vector<std::string> keys;
  std::vector<CandidatePage*> pages;  // the call surface's page of each keys text, made once
};

Setup& setup() {
  static Setup* built = [] {
    auto* s = new Setup;
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    auto link = model_writer_loop_spawn(make_engine_handle(std::move(engine)),
                                        (s->dir.path() / ".local-installation").string(), {});
    if (!link) std::abort();
    s->engine = std::make_shared<NativeEngine>(1, nullptr, std::move(*link), true, Language::Zh);
    std::uniform_int_distribution<std::size_t> length(4, 16);
    for (int i = 0; i < 200; ++i) {
      s->keys.push_back(testdata::typed_letters(spellings, random, length(random)));
      auto query = prepare_engine_query(*s->engine);
      if (!query) std::abort();
      QueryHandle* slot = query->handle.release();
      CandidatePage* page = nullptr;
      if (query_page_call(&slot, s->keys.back().c_str(), 0, 0, 0, "我们", kRows, 0, nullptr, nullptr, &page) != 0) std::abort();
      s->pages.push_back(page);
    }
    return s;
  }();
  return *built;
}

// The page of the keys asked for, made before; the query handle is freed as the real call frees it.
PageSourceRef replayed_pages(const Setup& s) {
  auto source = std::make_shared<PageSource>(*native_page_source());
  source->query_page = [&s](QueryHandle** query, const char* keys, std::uint32_t, std::int32_t, std::uint32_t,
                            const char*, std::uint32_t, std::uint32_t, const CancelFlag*, CompositionMemo*,
                            CandidatePage** out) -> std::int32_t {
    free_query_handle(query);
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
      if (s.keys[i] == keys) {
        *out = s.pages[i];
        return 0;
      }
    }
    return -1;
  };
  source->free_page = [](CandidatePage** slot) { *slot = nullptr; };  // kept for the next round
  return source;
}

void run_pages(benchmark::State& state, const NativeEngine& engine, const Setup& s) {
  auto view = engine_owner_view_revision(engine);
  if (!view) {
    state.SkipWithError(view.error().c_str());
    return;
  }
  std::size_t next = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto page = engine_candidate_page(engine, ChineseKeysRequest{s.keys[next], kContext, 0, 0}, kRows,
                                      view->owner_identity, view->revision, nullptr);
    if (!page) {
      state.SkipWithError(page.error().c_str());
      break;
    }
    rows += page->candidates.size();
    benchmark::DoNotOptimize(page);
    next = (next + 1) % s.keys.size();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// The manager's own work per page: the engine's call surface answers with pages made before.
void BM_ManagerPageCost(benchmark::State& state) {
  Setup& s = setup();
  auto link = s.engine->writer;  // the same owner, with pages replayed
  NativeEngine replaying(s.engine->owner_identity, nullptr, std::move(link), true, Language::Zh);
  replaying.page_source = replayed_pages(s);
  run_pages(state, replaying, s);
  // The writer belongs to the shared engine: this copy must not close it.
  replaying.writer = {};
}
BENCHMARK(BM_ManagerPageCost)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// engine_candidate_page as a session calls it.
void BM_EngineCandidatePage(benchmark::State& state) {
  Setup& s = setup();
  run_pages(state, *s.engine, s);
}
BENCHMARK(BM_EngineCandidatePage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The call surface's query alone: query handle, page call and page info.
void BM_CallSurfaceQuery(benchmark::State& state) {
  Setup& s = setup();
  std::size_t next = 0;
  for (auto _ : state) {
    QueryHandle* slot = nullptr;
    {
      auto owner = s.engine->writer.shared->ownership.lock();
      create_query((*owner)->owner, &slot);
    }
    CandidatePage* page = nullptr;
    if (query_page_call(&slot, s.keys[next].c_str(), 0, 0, 0, "我们", kRows, 0, nullptr, nullptr, &page) != 0) {
      state.SkipWithError("page call failed");
      break;
    }
    PageInfo info;
    page_info_call(page, &info);
    benchmark::DoNotOptimize(info);
    free_candidate_page(&page);
    next = (next + 1) % s.keys.size();
  }
}
BENCHMARK(BM_CallSurfaceQuery)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The readers alone on a page's three texts.
void BM_PageTextReaders(benchmark::State& state) {
  Setup& s = setup();
  std::size_t next = 0;
  for (auto _ : state) {
    PageInfo info;
    page_info_call(s.pages[next], &info);
    auto rows = parse_candidate_rows(info.rows_json);
    auto syllables = parse_page_syllables(info.syllables_json);
    auto composition = parse_composition_spans(info.preview_json, s.keys[next]);
    if (!rows || !syllables || !composition) state.SkipWithError("unreadable page");
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(composition);
    next = (next + 1) % s.keys.size();
  }
}
BENCHMARK(BM_PageTextReaders)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The query handle under the engine's locks, with the writer woken.
void BM_PrepareEngineQuery(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    auto query = prepare_engine_query(*s.engine);
    benchmark::DoNotOptimize(query);
  }
}
BENCHMARK(BM_PrepareEngineQuery)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
