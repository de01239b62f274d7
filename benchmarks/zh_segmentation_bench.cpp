// SPDX-License-Identifier: Apache-2.0
// Word segmentation of Chinese text over a generated vocabulary of 200,000 words of one to four
// characters drawn from 3,000 common ideographs, every word listed with a count. Arguments: the
// text's length in characters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/format/imlx.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Times segment_text_into_words and segmentation_word_count against a generated lexicon and its
// segmentation asset. Both benchmarks share one Fixture, built on first use and outside their
// timed loops. Its random generator runs on from the constructor into random_text, so the text a
// benchmark gets depends on what was drawn before it.
constexpr std::size_t kWords = 200000;
constexpr char32_t kFirstChar = 0x4E00;
constexpr char32_t kCharCount = 3000;

// Members are destroyed in reverse order: the model goes before the lexicon it was parsed against,
// and the folder goes last.
struct Fixture {
  testdata::TempDir folder;
  std::filesystem::path path;
  std::unique_ptr<LexiconFile> lexicon;
  std::unique_ptr<SegmentationModel> model;
  std::mt19937 random{7};

  // The length counts characters, not bytes: 8 characters give 24 bytes of ideographs, while 1000
  // characters include 20 Latin letters.
  std::string random_text(std::size_t chars) {
    std::string text;
    std::uniform_int_distribution<char32_t> pick(0, kCharCount - 1);
    for (std::size_t i = 0; i < chars; ++i) {
      // One Latin letter in fifty breaks the run, as mixed input does.
      if (i % 50 == 49) {
        text.push_back('a');
      } else {
        append_utf8(text, kFirstChar + pick(random));
      }
    }
    return text;
  }

  Fixture() {
    std::vector<std::string> words;
    std::uniform_int_distribution<char32_t> pick(0, kCharCount - 1);
    std::uniform_int_distribution<int> length(2, 4);
    // Listing each single character first means that any ideograph random_text can draw is a word
    // by itself.
    for (char32_t c = 0; c < kCharCount; ++c) words.push_back([&] { std::string s; append_utf8(s, kFirstChar + c); return s; }());
    while (words.size() < kWords) {
      std::string word;
      for (int n = length(random); n > 0; --n) append_utf8(word, kFirstChar + pick(random));
      words.push_back(std::move(word));
    }
    testdata::ImlxTables sorting;
    sorting.words = std::move(words);
    testdata::sort_words(sorting);
    // unique removes only neighbouring duplicates, so it needs the sort before it. Words drawn
    // twice are listed once.
    sorting.words.erase(std::unique(sorting.words.begin(), sorting.words.end()), sorting.words.end());
    testdata::ImlxTables tables = testdata::minimal_v5_tables(sorting.words);
    path = folder.file("segmentation.imlx");
    testdata::write_imlx(tables, path);
    lexicon = std::make_unique<LexiconFile>(*open_imlx(path, false));
    std::string asset;
    std::uniform_int_distribution<std::uint32_t> count(1, 100000);
    for (const std::string& word : tables.words) asset += word + "\t" + std::to_string(count(random)) + "\n";
    // The asset has one line for each word in the lexicon, and parsing it needs the lexicon
    // already open.
    model = std::move(*parse_segmentation_asset(*lexicon, asset, "bench"));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_SegmentText(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string text = f.random_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto words = segment_text_into_words(*f.model, *f.lexicon, text, nullptr);
    benchmark::DoNotOptimize(words);
  }
  // Items are characters, so the rates for lengths 8, 64 and 1000 can be compared directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SegmentText)->Arg(8)->Arg(64)->Arg(1000);

void BM_SegmentationWordCount(benchmark::State& state) {
  Fixture& f = fixture();
  // Three characters end before the first Latin letter, so the word is all ideographs. It is drawn
  // at random and need not be in the vocabulary.
  const std::string word = f.lexicon ? std::string(f.random_text(3)) : std::string();
  for (auto _ : state) benchmark::DoNotOptimize(segmentation_word_count(*f.model, *f.lexicon, word));
}
BENCHMARK(BM_SegmentationWordCount);

}  // namespace

BENCHMARK_MAIN();
