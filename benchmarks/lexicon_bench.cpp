// SPDX-License-Identifier: Apache-2.0
// Lexicon open and word lookups over a generated lexicon of 500,000 words.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Measures opening a lexicon file and looking words up in it, by text, by id and by prefix. A
// single fixture generates the vocabulary and writes it to a temporary folder in two format
// versions. The open benchmark reads either file anew in each iteration, while the lookups share
// one lexicon of version 3 that stays open. Lookup inputs are prepared in tables of 4096 before
// the timed loops, so random draws are not part of the figures.
constexpr std::size_t kWords = 500000;

// Two versions of one vocabulary, written once per run and removed at exit.
struct Fixture {
  testdata::TempDir folder;
  // Refers into folder, which therefore has to stay declared above it: members are initialised in
  // the order of declaration.
  const std::filesystem::path& dir = folder.path();
  std::filesystem::path v3_path;
  std::filesystem::path v5_path;
  std::vector<std::string> words;

  Fixture() {

    // Chinese-like words of 1-4 characters drawn from 3500 common code points, plus some Latin.
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<int> length(1, 4);
    std::uniform_int_distribution<char32_t> han(0x4E00, 0x4E00 + 3499);
    std::uniform_int_distribution<int> latin(0, 25);
    // A pass fills up to 562,500 words and then drops duplicates. About a quarter of the draws are
    // single characters, of which only 3,500 differ, so one pass can end below 500,000 and the
    // loop tops the list up again.
    while (words.size() < kWords) {
      while (words.size() < kWords + kWords / 8) {
        std::string word;
        const int n = length(random);
        // About one word in sixteen is Latin, with three to six letters.
        if (random() % 16 == 0) {
          for (int i = 0; i < n + 2; ++i) word += static_cast<char>('a' + latin(random));
        } else {
          for (int i = 0; i < n; ++i) append_utf8(word, han(random));
        }
        words.push_back(std::move(word));
      }
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
    }
    // Cuts the end of the sorted list, so the words lost are those with the highest code points.
    // The rest stays sorted and unique, and a word's index serves as its id in the rows below.
    words.resize(kWords);

    testdata::ImlxTables tables;
    tables.words = words;
    tables.counts.resize(kWords);
    for (std::size_t i = 0; i < kWords; ++i) tables.counts[i] = 1 + static_cast<std::uint32_t>(random() % 1000);
    // A bigram row for every fifth word and a trigram row for every tenth, four successors each.
    for (std::uint32_t context = 0; context < kWords; context += 5) {
      testdata::ImlxBigramRow row{context, {}};
      // Context 1005 gets the successors 5, 100005, 200005 and 300005. They ascend within the row,
      // and the largest possible, 300999, is a valid word id.
      for (std::uint32_t k = 0; k < 4; ++k) row.entries.emplace_back(k * 100000 + context % 1000, 100000000);
      tables.bigrams.push_back(std::move(row));
    }
    for (std::uint32_t first = 0; first < kWords; first += 10) {
      // The last first is 499990, so first + 1 is still a valid id.
      testdata::ImlxTrigramRow row{first, first + 1, {}};
      for (std::uint32_t k = 0; k < 4; ++k) row.entries.emplace_back(k * 100000 + first % 1000, 100000000);
      tables.trigrams.push_back(std::move(row));
    }
    tables.extras = {{"phrase one", 1}, {"phrase two", 2}};

    tables.version = 3;
    tables.language = "zh";
    tables.kneser_ney = true;
    v3_path = dir / "bench_v3.imlx";
    testdata::write_imlx(tables, v3_path);

    tables.version = 5;
    tables.kneser_ney = false;
    // One pair for each bigram row, so this has to come after the rows are filled. The version 3
    // file is already written by then and is not affected by the changes to tables.
    tables.evidence.assign(tables.bigrams.size(), {1.0, 1.0});
    v5_path = dir / "bench_v5.imlx";
    testdata::write_imlx(tables, v5_path);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

const LexiconFile& opened_v3() {
  // The fixture is completed while this is being initialised, so at exit the lexicon is destroyed
  // before the fixture and its folder. There is no benchmark state here to report an error to,
  // hence the abort.
  static LexiconFile lexicon = [] {
    auto opened = open_imlx(fixture().v3_path, true);
    if (!opened) std::abort();
    return std::move(*opened);
  }();
  return lexicon;
}

// Keys in a scattered order so the searches do not walk one warm path.
std::vector<std::string> probe_keys(bool present) {
  const auto& words = fixture().words;
  std::vector<std::string> keys;
  std::mt19937_64 random(7);
  // 4096 is a power of two, which lets the loops wrap their index with & 4095 instead of a
  // division.
  for (int i = 0; i < 4096; ++i) {
    std::string key = words[random() % words.size()];
    if (!present) key += "\x01";  // sorts right after the word: never in the vocabulary
    keys.push_back(std::move(key));
  }
  return keys;
}

void BM_OpenImlx(benchmark::State& state) {
  // Any version argument other than 5 selects the version 3 file.
  const auto& path = state.range(0) == 5 ? fixture().v5_path : fixture().v3_path;
  const bool verify = state.range(1) != 0;
  for (auto _ : state) {
    // The lexicon lives for one iteration, so releasing it is timed as well.
    auto lexicon = open_imlx(path, verify);
    if (!lexicon) state.SkipWithError(describe_lexicon_error(lexicon.error()).c_str());
    benchmark::DoNotOptimize(lexicon);
  }
  // Counts the whole file for each open, also without verification, so the byte rate is the file
  // size over the time of an open and not a measure of bytes read.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_OpenImlx)
    ->ArgNames({"version", "verify"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMicrosecond);

// Argument 1 looks up words that exist, argument 0 the same words with a byte appended that no
// word contains.
void BM_FindWordId(benchmark::State& state) {
  const LexiconFile& lexicon = opened_v3();
  const auto keys = probe_keys(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    auto lookup = find_word_id(lexicon, keys[i++ & 4095]);
    benchmark::DoNotOptimize(lookup);
  }
}
BENCHMARK(BM_FindWordId)->ArgName("present")->Arg(1)->Arg(0);

void BM_WordText(benchmark::State& state) {
  const LexiconFile& lexicon = opened_v3();
  std::vector<std::uint32_t> ids(4096);
  std::mt19937 random(11);
  for (auto& id : ids) id = random() % kWords;
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = word_text(lexicon, ids[i++ & 4095]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_WordText);

void BM_WordPrefixRange(benchmark::State& state) {
  const LexiconFile& lexicon = opened_v3();
  auto keys = probe_keys(true);
  // The Han characters used here take three bytes in UTF-8, so three bytes are one whole
  // character. A Latin word has at least three letters and keeps its first three.
  for (auto& key : keys) key.resize(std::min<std::size_t>(key.size(), 3));  // first character
  std::size_t i = 0;
  for (auto _ : state) {
    auto range = word_prefix_range(lexicon, keys[i++ & 4095]);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_WordPrefixRange);

}  // namespace
