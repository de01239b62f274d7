// SPDX-License-Identifier: Apache-2.0
// Index building of an engine load over a generated lexicon of 500,000 words with 1,000,000
// translit rows and 100,000 multi-word extra strings: large enough for every stage to split
// at its default thresholds. Arguments: the lexicon's language (0 zh, 1 mvf) and the number of
// processors the build may use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/index_build.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Writes one seeded random word set out as two lexicon files and a translit table, once per
// process, then times two kinds of index build over them. Both benchmarks first reach the shared
// data through fresh_engine, called while the clock is not running, so generating it is not
// charged to a build. Words, counts and rows are the same in both lexicons, so a difference
// between languages comes from how the engine treats them.
constexpr std::size_t kWords = 500000;
constexpr std::size_t kExtras = 100000;

const char* const kSyllables[] = {"a",    "ai",   "an",    "ba",   "bei", "bian", "chang", "chu",  "da",   "de",
                                  "dian", "dong", "er",    "fa",   "fen", "gao",  "guo",   "hao",  "he",   "hua",
                                  "ji",   "jia",  "jian",  "jin",  "ke",  "lai",  "li",    "liang", "ma",  "men",
                                  "ming", "nian", "ni",    "qi",   "qian", "ren", "ri",    "shang", "shi", "shuo",
                                  "ta",   "tian", "wei",   "wen",  "wo",  "xia",  "xiang", "xin",  "yi",   "you",
                                  "yu",   "zai",  "zhe",   "zhong", "zi", "zuo"};

// folder must stay declared before dir, because members are initialised in declaration order and
// dir is taken from folder.
struct Fixture {
  testdata::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  std::filesystem::path lexicon[2];
  std::filesystem::path translit;

  Fixture() {

    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> length(1, 4);
    std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 3499);
    std::vector<std::string> words;
    while (words.size() < kWords) {
      // About a quarter of the draws are single characters, which have only 3,500 distinct values.
      // The first 562,500 draws therefore shrink to roughly 424,000 distinct words, and the outer
      // loop has to top the list up and remove duplicates again.
      while (words.size() < kWords + kWords / 8) {
        std::string word;
        const int n = length(random);
        for (int i = 0; i < n; ++i) append_utf8(word, han(random));
        words.push_back(std::move(word));
      }
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
    }
    // The list is sorted, so the cut drops the words highest in code point order and leaves the
    // rest sorted and unique.
    words.resize(kWords);

    testdata::ImlxTables tables;
    tables.version = 3;
    tables.words = words;
    tables.counts.resize(kWords);
    for (auto& count : tables.counts) count = 1 + static_cast<std::uint32_t>(random() % 100000);
    // Context 12345 gets the ids 345, 100345, 200345 and 300345, in ascending order. The largest
    // possible id is 300995, so all of them stay below kWords.
    for (std::uint32_t context = 0; context < kWords; context += 5) {
      testdata::ImlxBigramRow row{context, {}};
      for (std::uint32_t k = 0; k < 4; ++k) row.entries.emplace_back(k * 100000 + context % 1000, 1000 + k);
      tables.bigrams.push_back(std::move(row));
    }
    for (std::uint32_t first = 0; first < kWords; first += 10) {
      testdata::ImlxTrigramRow row{first, first + 1, {}};
      for (std::uint32_t k = 0; k < 4; ++k) row.entries.emplace_back(k * 100000 + first % 1000, 10 + k);
      tables.trigrams.push_back(std::move(row));
    }
    for (std::size_t j = 0; j < kExtras; ++j) {
      tables.extras.push_back({words[random() % kWords] + " " + words[random() % kWords],
                               static_cast<std::uint32_t>(random() % 5000)});
    }
    const char* languages[2] = {"zh", "mvf"};
    for (int l = 0; l < 2; ++l) {
      tables.language = languages[l];
      lexicon[l] = dir / (std::string(languages[l]) + ".imlx");
      testdata::write_imlx(tables, lexicon[l]);
    }

    // Two spellings per word: its syllables, and their initials.
    translit = dir / "translit.tsv";
    std::ofstream out(translit, std::ios::binary);
    constexpr std::size_t kSyllableCount = std::size(kSyllables);
    for (const std::string& word : words) {
      std::string full, initials;
      // The drawn characters each take three bytes in UTF-8, so a six-byte word gets two
      // syllables. With zhong and guo its keys are zhongguo and zg.
      for (std::size_t i = 0; i < word.size() / 3; ++i) {
        const char* syllable = kSyllables[random() % kSyllableCount];
        full += syllable;
        initials += syllable[0];
      }
      out << word << '\t' << full << '\n' << word << '\t' << initials << '\n';
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::shared_ptr<Engine> fresh_engine(int language) {
  auto lexicon = open_imlx(fixture().lexicon[language], false);
  if (!lexicon) std::abort();
  return make_engine(std::move(*lexicon));
}

IndexBuildTuning tuning_for(const benchmark::State& state) {
  IndexBuildTuning tuning;
  const auto processors = static_cast<unsigned>(state.range(1));
  // The count is captured by value because the function outlives this call.
  tuning.processors = [processors] { return processors; };
  return tuning;
}

void BM_BuildEngineIndexes(benchmark::State& state) {
  auto engine = fresh_engine(static_cast<int>(state.range(0)));
  const IndexBuildTuning tuning = tuning_for(state);
  for (auto _ : state) {
    // The result is destroyed at the end of each pass with the clock running, so the figure
    // includes freeing it.
    auto indexes = build_engine_indexes(*engine, tuning);
    if (!indexes) state.SkipWithError(indexes.error().c_str());
    benchmark::DoNotOptimize(indexes);
  }
}
BENCHMARK(BM_BuildEngineIndexes)
    ->ArgNames({"mvf", "processors"})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_BuildTranslitIndexes(benchmark::State& state) {
  const int language = static_cast<int>(state.range(0));
  const IndexBuildTuning tuning = tuning_for(state);
  for (auto _ : state) {
    state.PauseTiming();
    // The build leaves its keys in the engine, so a reused one would start the next pass already
    // filled.
    auto engine = fresh_engine(language);
    state.ResumeTiming();
    auto built = build_translit_indexes(engine, fixture().translit, tuning);
    if (!built || !*built) state.SkipWithError("translit build failed");
    benchmark::DoNotOptimize(engine->translit_keys.size());
    state.PauseTiming();
    // Without this reset the engine would be released at the end of the body, inside the timed
    // part.
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTranslitIndexes)
    ->ArgNames({"mvf", "processors"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
