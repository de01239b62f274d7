// SPDX-License-Identifier: Apache-2.0
// Realtime scores of the first words of one query: 300 arcs that begin the input over a count
// lexicon of 5,000 words whose sentence-start row lists 2,000, each query on a fresh transition
// state (no memo from an earlier key press).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "engine_fixture/synthetic_zh.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace {

using namespace tavn;

void BM_RealtimeScores(benchmark::State& state) {
  // The fixed seed makes every run build the same counts and start row, so timings compare between
  // runs.
  std::mt19937 random(3);
  testdata::ImlxTables tables;
  tables.version = 3;
  tables.language = "zh";
  for (std::size_t i = 0; i < 5000; ++i) {
    tables.words.push_back(testdata::cjk_word_text(1 + static_cast<int>(i % 3), i));
    tables.counts.push_back(1 + static_cast<std::uint32_t>(random() % 1000));
  }
  // Sorting comes before any word id is used: the start row and the arcs name words by their index
  // in the sorted table.
  testdata::sort_words(tables);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> start_row;
  // Even ids 0 to 3998 in ascending order, all below the 5,000 words, with counts from 1 to 50.
  for (std::uint32_t w = 0; w < 2000; ++w) start_row.push_back({w * 2, 1 + static_cast<std::uint32_t>(random() % 50)});
  tables.bigrams = {{kSentenceStartWord, start_row}};
  // The tables are not moved from here, because the arcs below still read their texts.
  const EngineHandle handle = make_engine_handle(testdata::with_ngram_sums(testdata::engine_from_tables(tables)));
  const auto evidence = personal_evidence_query(handle, {}, nullptr);
  if (!evidence) {
    state.SkipWithError(evidence.error().c_str());
    return;
  }

  RealtimeState realtime;
  auto graph = std::make_shared<WordGraph>();
  graph->position_count = 10;
  graph->can_finish.assign(11, 1);
  realtime.graph = graph;
  realtime.engine = handle;
  const std::string_view reading = "ni'hao";
  for (std::uint32_t i = 0; i < 300; ++i) {
    WordGraphArc arc;
    // 17 shares no factor with 5,000, so the 300 ids are distinct even after wrapping (i = 295
    // gives 5015, so 15). Odd ids such as 17 are absent from the start row, while 34 is in it.
    arc.word = (i * 17) % 5000;
    arc.text = tables.words[arc.word];
    arc.end = 1 + i % 10;
    arc.raw_end = static_cast<std::int32_t>(arc.end);
    arc.bonus = -static_cast<double>(i % 23) * 0.25;
    arc.flags = static_cast<std::uint8_t>(i % 7 == 0);
    arc.reading = reading;
    realtime.first_word_arcs.push_back(arc);
  }
  for (auto _ : state) {
    // Replaced inside the timed loop, so making the state counts towards each sample.
    realtime.transitions = transition_state_for(*evidence);
    if (!realtime_scores(realtime, 10, nullptr)) state.SkipWithError("scores failed");
    benchmark::DoNotOptimize(realtime.whole_candidates.data());
  }
}
BENCHMARK(BM_RealtimeScores)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so this cannot link into one program with forward_search_bench.cpp, which defines
// it too.
BENCHMARK_MAIN();
