// SPDX-License-Identifier: Apache-2.0
// The forward search of one key press over a generated 500,000-word lexicon: the realtime state
// is made as a query makes it (word graph, transition state, first-word scores) for 100 letter
// key strings of 4-16 letters and 100 digit key strings of 12-24 keys; each iteration runs the
// search on a fresh copy of one state, taken in turn.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture/synthetic_zh.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/forward_search.h"

namespace {

using namespace tavn;

constexpr int kKeyStrings = 100;

struct Setup {
  EngineHandle handle;
  std::vector<RealtimeState> letters;
  std::vector<RealtimeState> digits;
};

char digit_of(char letter) { return "22233344455566677778889999"[letter - 'a']; }

void add_state(const EngineHandle& handle, const std::string& keys, ChineseInputLayout layout,
               std::vector<RealtimeState>& out) {
  RealtimeQuery query;
  query.keys = keys;
  query.layout = layout;
  query.desired_count = 9;
  auto start = start_realtime_query(handle, query);
  if (!start) return;
  auto* frame = std::get_if<RealtimeFrame>(&*start);
  if (frame == nullptr) return;
  auto state = realtime_state_of_frame(handle, query, std::move(*frame), nullptr);
  if (state) out.push_back(std::move(*state));
}

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto [engine, spellings] = testdata::synthetic_zh_engine(500000, random);
    Setup s;
    s.handle = make_engine_handle(std::move(engine));
    std::uniform_int_distribution<std::size_t> letter_length(4, 16);
    std::uniform_int_distribution<std::size_t> digit_length(12, 24);
    while (s.letters.size() < kKeyStrings) {
      const std::string keys = testdata::typed_letters(spellings, random, letter_length(random));
      add_state(s.handle, keys, ChineseInputLayout::letters, s.letters);
    }
    while (s.digits.size() < kKeyStrings) {
      std::string keys = testdata::typed_letters(spellings, random, digit_length(random));
      for (char& c : keys) c = digit_of(c);
      add_state(s.handle, keys, ChineseInputLayout::digits, s.digits);
    }
    return s;
  }();
  return built;
}

void run_searches(benchmark::State& state, const std::vector<RealtimeState>& states) {
  std::size_t next = 0;
  std::uint64_t sentences = 0, expanded = 0, arcs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RealtimeState realtime = states[next];
    next = (next + 1) % states.size();
    state.ResumeTiming();
    if (auto done = run_forward_search(realtime, nullptr); !done) {
      state.SkipWithError(done.error().c_str());
      break;
    }
    state.PauseTiming();
    sentences += realtime.sentence_candidates.size();
    expanded += realtime.forward_result->expanded;
    arcs += realtime.graph->arcs.size();
    realtime = RealtimeState();  // its release is not part of the search
    state.ResumeTiming();
  }
  state.counters["sentences"] = benchmark::Counter(static_cast<double>(sentences), benchmark::Counter::kAvgIterations);
  state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
  state.counters["graph_arcs"] = benchmark::Counter(static_cast<double>(arcs), benchmark::Counter::kAvgIterations);
}

void BM_ForwardSearchLetters(benchmark::State& state) { run_searches(state, setup().letters); }
BENCHMARK(BM_ForwardSearchLetters)->Unit(benchmark::kMicrosecond);

// Digit strings of 12 keys or more set the parallel flag, so large positions use the pair table.
void BM_ForwardSearchDigits(benchmark::State& state) { run_searches(state, setup().digits); }
BENCHMARK(BM_ForwardSearchDigits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
