// SPDX-License-Identifier: Apache-2.0
// The lexical prefix index over a translit key list of 500,000 generated pinyin spellings of one
// to four syllables: building it, mapping it back from a cache (with every load check), and the
// range estimate of the lattice over random key ranges.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/lexical_prefix_index/translit_key_list.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/engine/range_estimate.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Measures the prefix index over one generated, sorted key list that is made on first use and
// shared by the benchmarks through keys(). The index is built in memory, written to a cache file
// and mapped back, and searched one level deep for single syllables. The range estimate runs apart
// from that, on a small engine whose key list is rebuilt from the same keys with other word ids.
// Each benchmark makes its own index or engine before its loop, except the one that times the
// building.
constexpr std::size_t kKeys = 500000;

// Built once and kept for the whole run, because index building and mapping are handed its
// address.
const SyllableInventory& inventory() {
  static const SyllableInventory built = build_syllable_inventory();
  return built;
}

KeyList generated_keys() {
  const auto& syllables = inventory().syllables;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, syllables.size() - 1);
  std::uniform_int_distribution<int> parts(1, 4);
  // Parts are joined with an apostrophe, as in "ni'hao". Duplicates can occur, above all among
  // keys of one syllable, and are not removed here.
  std::vector<std::string> keys;
  keys.reserve(kKeys);
  for (std::size_t i = 0; i < kKeys; ++i) {
    std::string key;
    for (int p = parts(random); p > 0; --p) {
      if (!key.empty()) key += '\'';
      key += syllables[pick(random)];
    }
    keys.push_back(std::move(key));
  }
  // Sorted before the builder sees them, so the id added with each key is its rank in the sorted
  // order.
  std::sort(keys.begin(), keys.end());
  KeyListBuilder b;
  for (std::size_t i = 0; i < keys.size(); ++i) b.add(keys[i], static_cast<std::uint32_t>(i));
  return *b.finish();
}

const KeyList& keys() {
  static const KeyList list = generated_keys();
  return list;
}

double peak_rss_mb() {
  // ru_maxrss is in kilobytes on Linux, so 1024 turns it into megabytes. It is the highest value
  // since the process started and does not fall again, so it includes the key list and whatever
  // ran earlier.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_BuildPrefixIndex(benchmark::State& state) {
  // Forces the shared key list into being here; otherwise the first iteration would pay for
  // generating and sorting it.
  benchmark::DoNotOptimize(keys().size());
  for (auto _ : state) {
    // A fresh list for each iteration, so the index is built from nothing every time. Setting up
    // the list is part of the measured time.
    TranslitKeyList list(keys());
    build_lexical_prefix_index(list, &inventory());
    benchmark::DoNotOptimize(list.prefix_index().node_count());
    state.counters["nodes"] = static_cast<double>(list.prefix_index().node_count());
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_BuildPrefixIndex)->Unit(benchmark::kMillisecond);

void BM_MapStoredPrefixIndex(benchmark::State& state) {
  TranslitKeyList list(keys());
  build_lexical_prefix_index(list, &inventory());
  std::vector<std::string> sections = key_list_sections(list.keys());
  // Cuts or pads the key list's sections to exactly the index's first position, so the sections
  // appended next land where the index is expected.
  sections.resize(kPrefixIndexFirstSection);
  auto index = prefix_index_sections(list.prefix_index(), list.size());
  sections.insert(sections.end(), index.begin(), index.end());
  testdata::TempDir folder;
  const auto path = folder.file("zh_translit.aux");
  write_aux_cache(path, kTranslitAuxMagic, kTranslitAuxVersion, 1, sections);
  for (auto _ : state) {
    // Mapping the file and mapping the index from it are timed together.
    auto cache = map_aux_file(path, kTranslitAuxMagic, kTranslitAuxVersion, 1, kTranslitAuxSections,
                              kTranslitAuxTextSections);
    auto mapped = map_lexical_prefix_index(cache, list.size(), &inventory());
    if (!mapped) state.SkipWithError("stored index did not map");
    benchmark::DoNotOptimize(mapped);
  }
}
BENCHMARK(BM_MapStoredPrefixIndex)->Unit(benchmark::kMillisecond);

// One lattice step: the child of the root for a syllable, found by a lower-bound search of the
// syllable's lo among the sorted child codes.
void BM_ChildLookupPerSyllable(benchmark::State& state) {
  TranslitKeyList list(keys());
  build_lexical_prefix_index(list, &inventory());
  const LexicalPrefixIndex& index = list.prefix_index();
  // Node 0 is the root. Its children run from its own first_child up to the first_child of node 1.
  const std::uint32_t first = index.node_at(0).first_child;
  const std::uint32_t end = index.node_at(1).first_child;
  std::size_t found = 0;
  SyllableId id = 0;
  for (auto _ : state) {
    SyllableCodeRange range = index.syllable_range(id);
    std::uint32_t lo = first, hi = end;
    while (lo < hi) {
      // With lo = 1 and hi = 5, mid is 3: a label below range.lo moves lo to 4, any other moves hi
      // to 3.
      std::uint32_t mid = lo + (hi - lo) / 2;
      if (index.child_label_at(mid) < range.lo) lo = mid + 1; else hi = mid;
    }
    // lo equals end when all labels are smaller, so the bound is tested before the label is read.
    found += lo < end && index.child_label_at(lo) == range.lo;
    id = static_cast<SyllableId>((id + 1) % index.syllable_count());
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_ChildLookupPerSyllable);

// The estimate over random ranges of up to 2,000 entries of the key list, blocks already computed,
// in a Chinese engine of 50,000 words.
void BM_RangeEstimate(benchmark::State& state) {
  testdata::ImlxTables tables;
  tables.language = "zh";
  std::mt19937 random(11);
  for (std::size_t i = 0; i < 50000; ++i) {
    // The numbers 1000000 to 1049999 have equal width, so the words are already in byte order.
    std::string word = "w";
    word += std::to_string(1000000 + i);
    tables.words.push_back(std::move(word));
    tables.counts.push_back(random() % 100000);
  }
  testdata::TempDir folder;
  const auto path = folder.file("zh.imlx");
  testdata::write_imlx(tables, path);
  auto lexicon = open_imlx(path, true);
  std::filesystem::remove(path);
  if (!lexicon) {
    state.SkipWithError("lexicon did not open");
    return;
  }
  auto engine = make_engine(std::move(*lexicon));
  KeyListBuilder b;
  // The modulo keeps ids inside the 50,000-word vocabulary; keys 0 and 50000 both get word 0.
  for (std::size_t i = 0; i < keys().size(); ++i) b.add(keys().key_at(i), static_cast<std::uint32_t>(i % 50000));
  engine->translit_keys = TranslitKeyList(*b.finish());
  // An untimed first call, so that the blocks exist before the loop starts.
  benchmark::DoNotOptimize(best_prior_in_range(*engine, 0, 1, nullptr));
  // The largest start is 497999, and with the largest length of 2000 the end is 499999, still
  // inside the 500,000 keys. A length of 0 gives an empty range.
  std::uniform_int_distribution<std::size_t> start(0, kKeys - 2001);
  std::uniform_int_distribution<std::size_t> length(0, 2000);
  double sum = 0;
  for (auto _ : state) {
    std::size_t lo = start(random);
    sum += *best_prior_in_range(*engine, lo, lo + length(random), nullptr);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RangeEstimate);

}  // namespace

BENCHMARK_MAIN();
