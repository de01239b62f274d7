// SPDX-License-Identifier: Apache-2.0
// Lattice rows of typed Chinese key strings over a generated 500,000-word lexicon: every start
// position of 1,000 key strings of 4-24 keys, built from the spellings of lexicon words run
// together and cut at a random length, so that most strings end in an unfinished syllable.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <span>
#include <string>

#include "ime_core/base/worker_scope.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_lattice/lattice_rows.h"
#include "engine_fixture/synthetic_zh.h"

namespace {

using namespace tavn;

constexpr std::size_t kWords = 500000;
constexpr std::size_t kKeyStrings = 1000;

struct Setup {
  EngineHandle handle;
  std::vector<KeyParse> parses;
  std::size_t positions = 0;
};


Setup make_setup() {
  const SyllableInventory inventory = build_syllable_inventory();
  std::mt19937 random(2026);
  auto [engine, spellings] = testdata::synthetic_zh_engine(kWords, random);

  Setup setup;
  std::uniform_int_distribution<std::size_t> length(4, 24);
  while (setup.parses.size() < kKeyStrings) {
    const std::string raw = testdata::typed_letters(spellings, random, length(random));
    KeyParseRequest request;
    request.several_keys = true;
    auto parse = parse_chinese_keys(inventory, raw, request);
    if (!parse) continue;
    setup.positions += parse->position_count();
    setup.parses.push_back(std::move(*parse));
  }
  setup.handle = make_engine_handle(std::move(engine));
  return setup;
}

const Setup& setup() {
  static const Setup built = make_setup();
  return built;
}

// One iteration: every start position of one key string, the strings taken in turn.
void BM_LatticeRowsPerKeyString(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t arcs = 0;
  std::vector<std::uint64_t> positions;
  for (auto _ : state) {
    const KeyParse& parse = s.parses[next];
    next = (next + 1) % s.parses.size();
    positions.resize(parse.position_count());
    std::iota(positions.begin(), positions.end(), 0u);
    LatticeQuery query(s.handle, parse);
    auto rows = build_lattice_rows(query, positions);
    if (!rows) {
      state.SkipWithError(rows.error().c_str());
      return;
    }
    arcs += rows->arcs.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["arcs_per_string"] = benchmark::Counter(static_cast<double>(arcs), benchmark::Counter::kAvgIterations);
  state.counters["positions_per_string"] =
      static_cast<double>(s.positions) / static_cast<double>(s.parses.size());
}
BENCHMARK(BM_LatticeRowsPerKeyString)->Unit(benchmark::kMicrosecond)->Iterations(kKeyStrings);

// The same, with the positions cut into at most four chunks: the first on this thread, the others
// on scoped workers, joined in chunk order, as realtime decoding runs them.
void BM_LatticeRowsFourChunks(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::vector<std::uint64_t> positions;
  for (auto _ : state) {
    const KeyParse& parse = s.parses[next];
    next = (next + 1) % s.parses.size();
    positions.resize(parse.position_count());
    std::iota(positions.begin(), positions.end(), 0u);
    LatticeQuery query(s.handle, parse);
    const std::size_t chunk = (positions.size() + 3) / 4;
    std::vector<LatticeRowsTask> tasks;
    for (std::size_t at = 0; at < positions.size(); at += chunk) {
      tasks.push_back({&query, std::span<const std::uint64_t>(positions).subspan(at, std::min(chunk, positions.size() - at))});
    }
    WorkerScope<LatticeRows> scope;
    for (std::size_t i = 1; i < tasks.size(); ++i) {
      scope.spawn("lattice-" + std::to_string(i), [&, i] { return lattice_rows_task(tasks[i]); });
    }
    auto first = lattice_rows_task(tasks[0]);
    auto others = scope.join_all();
    if (!first || !others) {
      state.SkipWithError("lattice rows failed");
      return;
    }
    for (LatticeRows& rows : *others) first->arcs.insert(first->arcs.end(), rows.arcs.begin(), rows.arcs.end());
    benchmark::DoNotOptimize(first);
  }
}
BENCHMARK(BM_LatticeRowsFourChunks)->Unit(benchmark::kMicrosecond)->Iterations(kKeyStrings)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
