// SPDX-License-Identifier: Apache-2.0
// Learning 100,000 commits of two words after one context word into a user layer: with the
// recency cache on, first into the volatile layer, then into an attached user model (which decays
// and prunes as it grows). Reported per commit.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/user_layer.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

constexpr int kCommits = 100000;
constexpr int kVocabulary = 20000;

std::string word(int i) { return fmt::format("сөз{:05}", i); }

std::shared_ptr<const Engine> bench_engine() {
  testdata::TempDir dir;
  testdata::ImlxTables tables;
  tables.language = "kk";
  for (int i = 0; i < kVocabulary; i += 2) tables.words.push_back(word(i));  // half the words are lexicon words
  const auto path = dir.file("kk.imlx");
  testdata::write_imlx(tables, path);
  auto lexicon = open_imlx(path, true);
  if (!lexicon) throw std::runtime_error("benchmark lexicon did not open");
  auto engine = make_engine(std::move(*lexicon));
  engine->assets.suffix.matches = {"лар", "дар", "ға"};
  return engine;
}

struct Commit {
  std::vector<std::string> words;
  std::vector<std::string> context;
};

std::vector<Commit> commits() {
  std::vector<Commit> out;
  out.reserve(kCommits);
  std::uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % kVocabulary);
  };
  for (int i = 0; i < kCommits; ++i) {
    Commit c;
    c.words = {word(next()), word(next()) + (i % 3 == 0 ? "лар" : "")};
    // Every twentieth commit starts without context (a new sentence or field); only those decay,
    // and a decay walks the whole volatile layer or model.
    if (i % 20 != 0) c.context = {word(next())};
    out.push_back(std::move(c));
  }
  return out;
}

void learn_commits(benchmark::State& state, bool with_model) {
  const auto engine = bench_engine();
  const std::vector<Commit> all = commits();
  for (auto _ : state) {
    EngineHandle handle = make_engine_handle(engine);
    handle.cache_weight = 0.15;
    if (with_model) handle.user_model = std::make_shared<UserModel>();
    for (const Commit& c : all) apply_words_to_user_layer(handle, c.words, c.context, 0.999);
    benchmark::DoNotOptimize(handle.layer.get());
    state.counters["model_words"] = with_model ? static_cast<double>(handle.user_model->unigrams.size()) : 0.0;
    state.counters["cache_words"] = static_cast<double>(handle.layer->cache_words.size());
  }
  state.counters["per_commit"] =
      benchmark::Counter(static_cast<double>(kCommits), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_LearnCommitsVolatile(benchmark::State& state) { learn_commits(state, false); }
void BM_LearnCommitsIntoModel(benchmark::State& state) { learn_commits(state, true); }
BENCHMARK(BM_LearnCommitsVolatile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LearnCommitsIntoModel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavn

BENCHMARK_MAIN();
