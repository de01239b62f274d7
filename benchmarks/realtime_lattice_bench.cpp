// SPDX-License-Identifier: Apache-2.0
// The lattice of a realtime query and the word graph over it, on a generated 500,000-word
// lexicon: 1,000 key strings of 4-24 letters, and the same spellings typed as 12-24 digit keys
// (which build on ordered chunks) on one worker and on up to four.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/ordered_chunks/ordered_chunks.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_lattice/syllable_lattice.h"
#include "ime_core/zh_realtime/word_graph.h"
#include "engine_fixture/synthetic_zh.h"

namespace {

using namespace tavn;

constexpr std::size_t kWords = 500000;
// Number of letter strings; the digit list gets a quarter of it, 250.
constexpr std::size_t kKeyStrings = 1000;

// The keys stay with their parse because the word graph request takes both.
struct Input {
  std::string raw;
  KeyParse parse;
};

// letter_lattices runs parallel to letters: the lattice at an index belongs to the string at that
// index, and the word graph benchmark relies on it.
struct Setup {
  EngineHandle handle;
  std::vector<Input> letters;
  std::vector<Input> digits;
  std::vector<Lattice> letter_lattices;
};

// Looks the letter up by its distance from 'a', so it holds for 'a' to 'z' only: 'c' is at index 2
// and gives '2', 'd' at index 3 gives '3'.
char digit_of(char letter) { return "22233344455566677778889999"[letter - 'a']; }

// Draws and parses all the strings first, then moves the engine into its handle, which the
// prepared lattices need.
Setup make_setup() {
  const SyllableInventory inventory = build_syllable_inventory();
  std::mt19937 random(2026);
  auto [engine, spellings] = testdata::synthetic_zh_engine(kWords, random);

  Setup setup;
  const auto typed = [&](std::size_t want) { return testdata::typed_letters(spellings, random, want); };
  // A string that fails to parse is dropped without notice, so the loops below run until the list
  // is long enough rather than for a fixed number of draws.
  const auto add = [&](std::vector<Input>& list, std::string raw, ChineseInputLayout layout) {
    KeyParseRequest request;
    request.layout = layout;
    request.several_keys = true;
    auto parse = parse_chinese_keys(inventory, raw, request);
    if (parse) list.push_back(Input{std::move(raw), std::move(*parse)});
  };
  std::uniform_int_distribution<std::size_t> letter_length(4, 24);
  while (setup.letters.size() < kKeyStrings) add(setup.letters, typed(letter_length(random)), ChineseInputLayout::letters);
  std::uniform_int_distribution<std::size_t> digit_length(12, 24);
  while (setup.digits.size() < kKeyStrings / 4) {
    std::string raw = typed(digit_length(random));
    // Each letter becomes one digit, so the string keeps the length that was drawn.
    for (char& c : raw) c = digit_of(c);
    add(setup.digits, std::move(raw), ChineseInputLayout::digits);
  }
  setup.handle = make_engine_handle(std::move(engine));
  for (const Input& input : setup.letters) {
    // Appended in the order of letters, which keeps the two lists aligned by index.
    setup.letter_lattices.push_back(*build_lattice_parallel(setup.handle, input.parse, ChineseInputLayout::letters, nullptr));
  }
  return setup;
}

// The first benchmark to call this pays for the whole setup, before its timed loop begins; the
// later ones reuse it.
const Setup& setup() {
  static const Setup built = make_setup();
  return built;
}

// One iteration: the lattice of one letter key string, the strings taken in turn.
void BM_LatticeOfLetterKeys(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    const Input& input = s.letters[next];
    next = (next + 1) % s.letters.size();
    auto lattice = build_lattice_parallel(s.handle, input.parse, ChineseInputLayout::letters, nullptr);
    if (!lattice) {
      state.SkipWithError(lattice.error().c_str());
      return;
    }
    rows += lattice->span_rows.size();
    benchmark::DoNotOptimize(lattice);
  }
  // Total rows divided by the iterations run, so the figure is an average per string.
  state.counters["rows/string"] = benchmark::Counter(static_cast<double>(rows) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LatticeOfLetterKeys)->Unit(benchmark::kMicrosecond);

// One iteration: the lattice of one 12-24 digit key string on the given number of workers.
void BM_LatticeOfDigitKeys(benchmark::State& state) {
  const Setup& s = setup();
  // The worker count comes from the Arg values at the registration, 1 and 4.
  const std::size_t workers = static_cast<std::size_t>(state.range(0));
  std::size_t next = 0;
  for (auto _ : state) {
    const Input& input = s.digits[next];
    next = (next + 1) % s.digits.size();
    auto lattice = build_lattice_on_workers(s.handle, input.parse, ChineseInputLayout::digits, nullptr, workers);
    if (!lattice) {
      state.SkipWithError(lattice.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(lattice);
  }
  // Shows the smaller of the count asked for and what ordered_chunk_workers() reports: with 2
  // available, the run for 4 shows 2.
  state.counters["workers"] = static_cast<double>(std::min(workers, ordered_chunk_workers()));
}
// Wall time is used because CPU time by default covers only the benchmark's own thread and would
// miss work done on other workers.
BENCHMARK(BM_LatticeOfDigitKeys)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One iteration: the word graph and realtime state of one letter key string's lattice.
void BM_WordGraphOfLetterKeys(benchmark::State& state) {
  const Setup& s = setup();
  std::size_t next = 0;
  std::size_t arcs = 0;
  for (auto _ : state) {
    const Input& input = s.letters[next];
    state.PauseTiming();
    // Copied with the clock stopped, so the prepared lattice stays whole for the next pass over
    // the strings.
    Lattice lattice = s.letter_lattices[next];  // the graph spends its rows
    state.ResumeTiming();
    next = (next + 1) % s.letters.size();
    WordGraphRequest request;
    // Points into the static setup, which outlives the request.
    request.parse = &input.parse;
    request.raw_keys = input.raw;
    request.span_rows = lattice.span_rows;
    request.first_word_rows = lattice.first_word_rows;
    // Moves the storage out of the local copy into shared ownership, so it can outlast this
    // iteration's lattice; this step is inside the timed part.
    request.storage = std::make_shared<const RowStorages>(std::move(lattice.storage));
    // A fresh transition state each time, so nothing carries over from the string before.
    auto graph = forward_word_graph(s.handle, request, TransitionState{});
    if (!graph) {
      state.SkipWithError(graph.error().c_str());
      return;
    }
    arcs += graph->graph->arcs.size();
    benchmark::DoNotOptimize(graph);
  }
  state.counters["arcs/string"] = benchmark::Counter(static_cast<double>(arcs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WordGraphOfLetterKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
