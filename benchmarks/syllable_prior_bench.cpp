// SPDX-License-Identifier: Apache-2.0
// Syllable prior of a generated 500,000-word zh engine: the derivation from the prefix index,
// counts and reading weights (one word in ten has a second reading with weights), loading a prior
// into its open-spelling scores, and checking an asset blob.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/engine.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_input_assets/input_asset_blob.h"
#include "ime_core/zh_input_preview/syllable_prior.h"
#include "engine_fixture/synthetic_zh.h"
#include "imlx_writer/imlx_writer.h"
#include "input_assets_writer/input_assets_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace {

using namespace tavn;

constexpr std::size_t kWords = 500000;

using testdata::cjk_word_text;
using testdata::skewed_syllable;
using testdata::syllable_count;

// Joins n drawn syllables with an apostrophe before every one but the first, so n = 3 gives the
// shape a'b'c and n = 0 would give an empty string.
std::string random_reading(std::mt19937& random, const SyllableInventory& inventory, int n) {
  std::string reading;
  for (int p = 0; p < n; ++p) {
    if (!reading.empty()) reading += '\'';
    reading += inventory.syllables[skewed_syllable(random, inventory.syllables.size())];
  }
  return reading;
}

std::shared_ptr<Engine> make_engine() {
  const SyllableInventory inventory = build_syllable_inventory();
  // The fixed seed gives every run the same words, readings and counts. One more or one fewer draw
  // anywhere below shifts everything drawn after it, and timings then no longer compare with
  // earlier runs.
  std::mt19937 random(2026);
  struct Word {
    std::string text;
    std::vector<std::string> readings;
  };
  std::vector<Word> words;
  // Next serial for each word length, indexed by the syllable count itself, so a count above 4
  // would run past the array.
  std::size_t serials[5] = {};
  while (words.size() < kWords) {
    const int n = syllable_count(random);
    // Once 20992 one-syllable words exist, further draws of that length are dropped and the loop
    // draws again. Longer words fill the gap, and the total still reaches kWords.
    if (n == 1 && serials[1] == 20992) continue;
    Word word{cjk_word_text(n, serials[n]++), {random_reading(random, inventory, n)}};
    if (random() % 10 == 0) word.readings.push_back(random_reading(random, inventory, n));
    words.push_back(std::move(word));
  }
  // Must come before any id is given out: an id below is a position in this sorted order, and the
  // word table, reading weights and key entries all rely on the same positions.
  std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.text < b.text; });
  testdata::ImlxTables tables;
  tables.language = "zh";
  for (const Word& w : words) {
    tables.words.push_back(w.text);
    // Counts fall off steeply with a random rank r below kWords: r = 0 gives 1,000,001, r = 999
    // gives 1,001 and r = 499,999 gives 3, so no word has a zero count.
    tables.counts.push_back(1 + static_cast<std::uint32_t>(1e6 / (1.0 + static_cast<double>(random() % kWords))));
  }
  auto engine = testdata::engine_from_tables(tables);
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  ReadingIndexBuilder weights;
  for (std::uint32_t id = 0; id < words.size(); ++id) {
    for (const std::string& reading : words[id].readings) entries.emplace_back(reading, id);
    // Only words with two readings get weights, stored as natural logarithms of shares that add up
    // to one: about -0.22 for 0.8 and -1.61 for 0.2.
    if (words[id].readings.size() > 1) {
      weights.set(id, words[id].readings[0], std::log(0.8));
      weights.set(id, words[id].readings[1], std::log(0.2));
    }
  }
  engine->chinese->readings = *weights.finish();
  // Orders the pairs by reading and then by id, so the key builder receives words that share a
  // reading next to each other, in ascending id.
  std::sort(entries.begin(), entries.end());
  KeyListBuilder keys;
  for (const auto& [key, id] : entries) keys.add(key, id);
  engine->translit_keys = TranslitKeyList(*keys.finish());
  // Reads the key list assigned just above and fills the engine's own inventory, not the local one
  // that only spelled the readings. It has to stay after that assignment.
  build_lexical_prefix_index(engine->translit_keys, engine->chinese->inventory.get());
  return engine;
}

const Engine& engine() {
  // Built on the first call and then shared by all three benchmarks. Each of them calls engine()
  // before its timed loop, so the build is never measured.
  static const std::shared_ptr<Engine> built = make_engine();
  return *built;
}

void BM_DeriveSyllablePrior(benchmark::State& state) {
  const Engine& e = engine();
  for (auto _ : state) {
    auto prior = derive_syllable_prior(e, nullptr);
    if (!prior) {
      state.SkipWithError(prior.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(prior->data());
  }
  state.counters["words"] = static_cast<double>(kWords);
}
BENCHMARK(BM_DeriveSyllablePrior)->Unit(benchmark::kMillisecond);

void BM_LoadSyllablePrior(benchmark::State& state) {
  const Engine& e = engine();
  // Derived once ahead of the loop, which leaves only the loading in the measured time.
  const std::vector<double> prior = derive_syllable_prior(e, nullptr).value();
  for (auto _ : state) {
    auto assets = load_syllable_prior(e.chinese->inventory, prior);
    benchmark::DoNotOptimize(assets->open_spelling_scores.size());
  }
}
BENCHMARK(BM_LoadSyllablePrior)->Unit(benchmark::kMicrosecond);

void BM_CheckInputAssetBlob(benchmark::State& state) {
  const Engine& e = engine();
  // The same parent goes into the blob and into the check, so the check meets the parent it
  // expects.
  const InputAssetParent parent{1, 2, 3};
  const std::string blob = testdata::write_input_asset_blob(
      testdata::input_asset_fields(*e.chinese->inventory, parent, derive_syllable_prior(e, nullptr).value()));
  for (auto _ : state) {
    auto assets = check_chinese_input_asset(as_bytes(blob), parent, e.chinese->inventory);
    if (!assets) {
      state.SkipWithError(assets.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(assets->syllable_prior.data());
  }
}
BENCHMARK(BM_CheckInputAssetBlob)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
