// SPDX-License-Identifier: Apache-2.0
// Prior sets and probability contexts over a generated version 5 lexicon of 500,000 words: a
// bigram row for every fifth word, a trigram row for every tenth pair, and a sentence-start row
// of 20,000 words.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/engine/prepare_probability_context.h"
#include "ime_core/engine/prior_set.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::uint32_t kWords = 500000;
constexpr std::uint32_t kRowWords = 8;
constexpr std::uint32_t kStartRowWords = 20000;

// Five lower-case letters in counting order, so the ids are already in bytewise order.
std::string word_of(std::uint32_t id) {
  std::string word(5, 'a');
  for (int i = 4; i >= 0; --i) {
    word[i] = static_cast<char>('a' + id % 26);
    id /= 26;
  }
  return word;
}

std::shared_ptr<Engine> make_bench_engine() {
  testdata::ImlxTables tables;
  tables.version = 5;
  tables.language = "zh";
  std::mt19937 random(7);
  for (std::uint32_t id = 0; id < kWords; ++id) {
    tables.words.push_back(word_of(id));
    tables.counts.push_back(1 + random() % 1000);
  }
  auto row_entries = [](std::uint32_t context) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    for (std::uint32_t k = 0; k < kRowWords; ++k) entries.emplace_back(k * (kWords / kRowWords) + context % 1000, 100000000);
    return entries;
  };
  for (std::uint32_t context = 0; context < kWords; context += 5) tables.bigrams.push_back({context, row_entries(context)});
  testdata::ImlxBigramRow start{kSentenceStartWordId, {}};
  for (std::uint32_t k = 0; k < kStartRowWords; ++k) start.entries.emplace_back(k * (kWords / kStartRowWords), 40);
  tables.bigrams.push_back(std::move(start));
  tables.evidence.assign(tables.bigrams.size(), {1.0, 1.0});
  for (std::uint32_t first = 0; first + 1 < kWords; first += 10) {
    tables.trigrams.push_back({first, first + 5, row_entries(first)});
  }
  testdata::TempDir dir;
  const auto path = dir.file("bench.imlx");
  testdata::write_imlx(tables, path);
  auto lexicon = open_imlx(path, false);
  if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
  return testdata::with_ngram_sums(make_engine(std::move(*lexicon)));
}

const std::shared_ptr<Engine>& bench_engine() {
  static const std::shared_ptr<Engine> engine = make_bench_engine();
  return engine;
}

// Context pairs of a query: half of them with a trigram row, the rest mostly without rows.
std::vector<std::pair<std::uint32_t, std::uint32_t>> context_pairs(std::size_t count) {
  std::mt19937 random(11);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t first = random() % (kWords / 10) * 10;
    pairs.emplace_back(first, i % 2 == 0 ? first + 5 : first + 3);
  }
  return pairs;
}

// One query scoring 64 positions, each with its own context pair, with a fresh row cache.
void BM_PriorSetQuery(benchmark::State& state) {
  const Engine& engine = *bench_engine();
  const auto pairs = context_pairs(64 * 256);
  std::size_t next = 0;
  for (auto _ : state) {
    PriorRowCache cache;
    for (int i = 0; i < 64; ++i) {
      const auto& [first, second] = pairs[next++ % pairs.size()];
      auto set = prepare_prior_set(engine, true, first, true, second, cache);
      benchmark::DoNotOptimize(set);
    }
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_PriorSetQuery);

// The same previous word again and again: the cache answers the bigram row, the trigram is rebuilt.
void BM_PriorSetCachedPrevious(benchmark::State& state) {
  const Engine& engine = *bench_engine();
  PriorRowCache cache;
  for (auto _ : state) {
    auto set = prepare_prior_set(engine, true, 100, true, 105, cache);
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriorSetCachedPrevious);

// The sentence start: the engine's initial prior, built once before the timed loop.
void BM_PriorSetSentenceStart(benchmark::State& state) {
  const Engine& engine = *bench_engine();
  PriorRowCache cache;
  (void)prepare_prior_set(engine, false, 0, false, 0, cache);
  for (auto _ : state) {
    auto set = prepare_prior_set(engine, false, 0, false, 0, cache);
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriorSetSentenceStart);

void BM_ProbabilityContext(benchmark::State& state) {
  const EngineHandle view = make_engine_handle(bench_engine());
  const auto pairs = context_pairs(4096);
  std::size_t next = 0;
  for (auto _ : state) {
    LowerContextCache cache;
    const auto& [first, second] = pairs[next++ % pairs.size()];
    auto context = prepare_probability_context(view, true, first, true, second, cache);
    benchmark::DoNotOptimize(context);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProbabilityContext);

}  // namespace

BENCHMARK_MAIN();
