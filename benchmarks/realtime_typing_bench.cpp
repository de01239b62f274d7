// SPDX-License-Identifier: Apache-2.0
// Typing whole pinyin sentences key by key, one realtime query per key, as an input method does:
// 200 sentences of 3 to 7 words drawn from the bigram rows of a generated 500,000-word lexicon,
// and everyday Chinese and long clauses of prose on the default zh pack that tools/build-data made
// (skipped without it), the everyday letters also with the options the service gives its engines.
// Reports the median and 99th-percentile time per key and the process's peak memory. Digit keys
// read many more syllables per key, so they type the first 40 generated sentences only.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <filesystem>
#include <optional>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "default_packs/long_clauses.h"
#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "temp_dir/temp_dir.h"
#include "default_zh_pack.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_options.h"
#include "typing_loop.h"

namespace {

using namespace tavn;

struct Setup {
  EngineHandle handle;
  std::vector<testdata::SyntheticSentence> sentences;
  double rss_after_load_mb = 0.0;
};

const Setup& setup() {
  static const Setup built = [] {
    std::mt19937 random(2026);
    auto corpus = testdata::synthetic_zh_corpus(500000, 20000, 200, random);
    Setup s;
    s.handle = make_engine_handle(std::move(corpus.engine.engine));
    s.sentences = std::move(corpus.sentences);
    s.rss_after_load_mb = bench::peak_rss_mb();
    return s;
  }();
  return built;
}

void type_sentences(benchmark::State& state, ChineseInputLayout layout, std::size_t sentences) {
  const Setup& s = setup();
  std::vector<double> per_key_us;
  std::size_t found_in_page = 0;
  for (auto _ : state) {
    per_key_us.clear();
    found_in_page = 0;
    for (std::size_t i = 0; i < sentences && i < s.sentences.size(); ++i) {
      const testdata::SyntheticSentence& sentence = s.sentences[i];
      std::string keys = sentence.keys;
      if (layout == ChineseInputLayout::digits) keys = map_layout_letters(keys, ChineseInputLayout::digits);
      auto on_page = bench::type_key_by_key(s.handle, keys, layout, sentence.text, per_key_us);
      if (!on_page) {
        state.SkipWithError(on_page.error().c_str());
        return;
      }
      found_in_page += *on_page ? 1 : 0;
    }
  }
  bench::report_typing(state, per_key_us, found_in_page);
  state.counters["rss_after_load_MB"] = s.rss_after_load_mb;
}

void BM_TypeSentencesLetters(benchmark::State& state) { type_sentences(state, ChineseInputLayout::letters, 200); }
BENCHMARK(BM_TypeSentencesLetters)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeSentencesDigits(benchmark::State& state) { type_sentences(state, ChineseInputLayout::digits, 40); }
BENCHMARK(BM_TypeSentencesDigits)->Iterations(1)->Unit(benchmark::kMillisecond);

// The default zh pack installed into a data folder of its own and loaded once, warm: a child
// process makes the first start (installation, index builds, caches written), so this process's
// peak memory is that of a later start, as an input method's is on every day but the first.
struct PackSetup {
  testdata::TempDir data;
  std::optional<LoadedLanguage> zh;
  std::string error;
};

PackSetup& pack_setup() {
  static PackSetup s;
  static const bool loaded_once = [] {
    auto loaded = bench::load_default_zh(s.data.path(), bench::PackStart::warm);
    if (!loaded) {
      s.error = loaded.error();
      return false;
    }
    s.zh = std::move(*loaded);
    return true;
  }();
  (void)loaded_once;
  return s;
}

// The options a handle has as loaded, or those the service gives its engines by default (the
// recall mask turns on corrections, so every key also parses its likely typos).
enum class HandleOptions { as_loaded, service_defaults };

void type_on_default_pack(benchmark::State& state, std::span<const testdata::TypedText> texts,
                          ChineseInputLayout layout, HandleOptions options = HandleOptions::as_loaded) {
  PackSetup& s = pack_setup();
  if (!s.zh) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  EngineHandle handle = s.zh->handle;
  if (options == HandleOptions::service_defaults) {
    const CandidateConfig config;
    set_engine_options(handle, config.recall_mask, config.phrase_in_complete, config.incognito);
  }
  std::vector<double> per_key_us;
  std::size_t found_in_page = 0;
  for (auto _ : state) {
    per_key_us.clear();
    found_in_page = 0;
    for (const testdata::TypedText& typed : texts) {
      std::string keys(typed.keys);
      if (layout != ChineseInputLayout::letters) keys = map_layout_letters(keys, layout);
      auto on_page = bench::type_key_by_key(handle, keys, layout, typed.text, per_key_us);
      if (!on_page) {
        state.SkipWithError(on_page.error().c_str());
        return;
      }
      found_in_page += *on_page ? 1 : 0;
    }
  }
  bench::report_typing(state, per_key_us, found_in_page);
}

void BM_TypeEverydayLettersDefaultPack(benchmark::State& state) {
  type_on_default_pack(state, testdata::kEverydayChinese, ChineseInputLayout::letters);
}
BENCHMARK(BM_TypeEverydayLettersDefaultPack)->Iterations(1)->Unit(benchmark::kMillisecond);

// As the service types them: what its socket figures compare with.
void BM_TypeEverydayLettersServiceOptions(benchmark::State& state) {
  type_on_default_pack(state, testdata::kEverydayChinese, ChineseInputLayout::letters,
                       HandleOptions::service_defaults);
}
BENCHMARK(BM_TypeEverydayLettersServiceOptions)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeEverydayDigitsDefaultPack(benchmark::State& state) {
  type_on_default_pack(state, testdata::kEverydayChinese, ChineseInputLayout::digits);
}
BENCHMARK(BM_TypeEverydayDigitsDefaultPack)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TypeEverydayPairedLettersDefaultPack(benchmark::State& state) {
  type_on_default_pack(state, testdata::kEverydayChinese, ChineseInputLayout::paired_letters);
}
BENCHMARK(BM_TypeEverydayPairedLettersDefaultPack)->Iterations(1)->Unit(benchmark::kMillisecond);

// Long compositions: every key of a 25-40 letter clause re-reads the whole clause.
void BM_TypeLongClausesDefaultPack(benchmark::State& state) {
  type_on_default_pack(state, testdata::kLongClauses, ChineseInputLayout::letters);
}
BENCHMARK(BM_TypeLongClausesDefaultPack)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
