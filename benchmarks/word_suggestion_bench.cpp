// SPDX-License-Identifier: Apache-2.0
// Contextual word suggestions as a session asks for them after each typed word: 10,000 queries
// (vocabulary words, unfinished words and mistyped words, each after a context word) over a
// generated 30,000-word Mongolian engine with successor rows and a suffix table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_load.h"
#include "ime_core/engine/word_suggestion.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Times word_suggestion_root over a fixed list of queries against an engine loaded from generated
// files. generated() writes the lexicon and the suffix table into one temporary folder, once per
// process, and keeps the words in order of falling count. queries() relies on that order: a low
// index means a frequent word, and the first kRowContexts words are the ones with successor rows.
// Generation, loading and the making of queries stay outside the timed loop. The seeds are fixed,
// so repeated runs of one build ask the same questions.
constexpr std::size_t kWords = 30000;
constexpr std::size_t kQueries = 10000;
constexpr std::size_t kRowContexts = 2000;
constexpr std::size_t kSuccessorsPerRow = 20;

const char32_t kConsonants[] = {U'б', U'в', U'г', U'д', U'ж', U'з', U'л', U'м', U'н', U'р', U'с', U'т', U'х', U'ц', U'ч', U'ш'};
const char32_t kVowels[] = {U'а', U'э', U'и', U'о', U'у', U'ө', U'ү'};
const char* const kSuffixes[] = {"ын", "ийн", "ыг", "ийг", "д", "т", "аас", "ээс", "оос", "тай", "тэй", "той",
                                 "аар", "ээр", "оор", "ууд", "үүд", "нар", "руу", "рүү"};

struct Generated {
  testdata::TempDir dir;
  std::filesystem::path lexicon;
  std::vector<std::string> words;  // by descending count
};

// Joins two to four consonant-vowel pairs and, half the time, a closing consonant. A word
// therefore has 4 to 9 letters, or 8 to 18 bytes, which the byte arithmetic in queries() depends
// on.
std::string random_word(std::mt19937& rng) {
  std::string word;
  const int syllables = 2 + static_cast<int>(rng() % 3);
  for (int s = 0; s < syllables; ++s) {
    append_utf8(word, kConsonants[rng() % std::size(kConsonants)]);
    append_utf8(word, kVowels[rng() % std::size(kVowels)]);
  }
  if (rng() % 2) append_utf8(word, kConsonants[rng() % std::size(kConsonants)]);
  return word;
}

const Generated& generated() {
  static const Generated* g = [] {
    auto* out = new Generated;
    std::mt19937 rng(7);
    std::set<std::string> distinct;
    while (distinct.size() < kWords) distinct.insert(random_word(rng));
    out->words.assign(distinct.begin(), distinct.end());
    // The set hands its words over in byte order. Without the shuffle, the highest counts would
    // all go to words starting with the same few letters.
    std::shuffle(out->words.begin(), out->words.end(), rng);

    testdata::ImlxTables tables;
    tables.version = 4;
    tables.language = "mn_cyrl";
    tables.words = out->words;
    for (std::size_t rank = 0; rank < kWords; ++rank) {
      // Rank 0 gets 1,000,001, rank 1 gets 500,001 and the last rank gets 34, so no count is zero.
      tables.counts.push_back(static_cast<std::uint32_t>(1000000 / (rank + 1) + 1));  // Zipf-like
    }
    testdata::sort_words(tables);
    // Sorting separates a word's position, which is its id in the rows below, from its frequency
    // rank. This map leads from rank back to id: if the most frequent word lands at position
    // 12345, id_of_rank[0] is 12345.
    std::unordered_map<std::string, std::size_t> rank_of;
    for (std::size_t rank = 0; rank < kWords; ++rank) rank_of.emplace(out->words[rank], rank);
    std::vector<std::uint32_t> id_of_rank(kWords);
    for (std::size_t id = 0; id < kWords; ++id) id_of_rank[rank_of.at(tables.words[id])] = static_cast<std::uint32_t>(id);
    std::vector<std::uint32_t> contexts(id_of_rank.begin(), id_of_rank.begin() + kRowContexts);
    std::sort(contexts.begin(), contexts.end());
    for (std::uint32_t context : contexts) {
      // The set drops repeated draws, so the loop runs until there are 20 different successors,
      // and it yields them in ascending id order.
      std::set<std::uint32_t> successors;
      while (successors.size() < kSuccessorsPerRow) successors.insert(id_of_rank[rng() % 5000]);
      testdata::ImlxBigramRow row{context, {}};
      for (std::uint32_t s : successors) row.entries.emplace_back(s, 1 + rng() % 50);
      tables.bigrams.push_back(std::move(row));
    }
    out->lexicon = out->dir.file("mn_cyrl.imlx");
    testdata::write_imlx(tables, out->lexicon);

    std::ofstream suffixes(out->dir.file("mn_cyrl_suffix_table.tsv"));
    for (std::size_t i = 0; i < std::size(kSuffixes); ++i) {
      // The last column falls from 100 for the first suffix to 81 for the twentieth. The stream
      // closes when the lambda returns, so the file is complete before the engine loads.
      suffixes << kSuffixes[i] << "\t\t" << (i % 2 ? "front" : "back") << "\t\t" << 100 - i << "\n";
    }
    return out;
  }();
  return *g;
}

struct Query {
  std::string typed;
  std::vector<std::string> context;
};

// A third each: frequent vocabulary words, words cut short, words with one letter changed.
std::vector<Query> queries(const std::vector<std::string>& words) {
  std::mt19937 rng(11);
  std::vector<Query> list;
  list.reserve(kQueries);
  for (std::size_t i = 0; i < kQueries; ++i) {
    std::string word = words[rng() % 3000];
    if (i % 3 == 1) {
      // Cuts one or two letters. The shortest word has 8 bytes, so at least 4 remain.
      word.resize(word.size() - 2 * (1 + rng() % 2));  // Cyrillic letters are two bytes
    } else if (i % 3 == 2) {
      // The offset is always even, so the replacement covers one whole letter: a 10-byte word
      // gives 0, 2, 4, 6 or 8.
      const std::size_t at = 2 * (rng() % (word.size() / 2));
      word.replace(at, 2, "о");
    }
    list.push_back({std::move(word), {words[rng() % kRowContexts]}});
  }
  return list;
}

void BM_WordSuggestions10k(benchmark::State& state) {
  const Generated& g = generated();
  auto handle = load_engine_assets(g.lexicon, {});
  if (!handle) {
    state.SkipWithError(handle.error().c_str());
    return;
  }
  const std::vector<Query> list = queries(g.words);
  std::size_t answered = 0;
  for (auto _ : state) {
    // Restarting the count for each pass keeps suggestions_per_query independent of the number of
    // iterations.
    answered = 0;
    for (const Query& q : list) {
      auto got = word_suggestion_root(*handle, q.typed, q.context, 8);
      if (!got) {
        state.SkipWithError(got.error().c_str());
        return;
      }
      answered += got->size();
      benchmark::DoNotOptimize(got);
    }
  }
  state.counters["queries"] = static_cast<double>(list.size());
  state.counters["suggestions_per_query"] = static_cast<double>(answered) / static_cast<double>(list.size());
  // The rate flag gives queries per second over all iterations and the invert flag turns it over:
  // a pass of 10,000 queries in 2 s reads as 0.0002.
  state.counters["seconds_per_query"] = benchmark::Counter(static_cast<double>(list.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_WordSuggestions10k)->Unit(benchmark::kMillisecond);

}  // namespace
