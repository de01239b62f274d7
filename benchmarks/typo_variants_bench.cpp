// SPDX-License-Identifier: Apache-2.0
// Per-key engine lookups: typo variants of a typed word in each language, and the
// transliteration lookup of an inflected Latin key over a 20,000-word engine with 200 suffixes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/prefix_words.h"
#include "ime_core/engine/translit_lookup.h"
#include "ime_core/engine/typo_variants.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// Times three lookups an input method makes per key: typo variants, transliteration of Latin keys
// and words by prefix. The typo benchmark builds a two-word engine for each language, while the
// other two share one large generated engine that is built once and kept. In both cases the tables
// are written to a file and opened as an engine, then the key lists and assets are filled in, and
// only then is a handle made from it. Setup stays outside the timed loops.
std::string utf8_of(std::initializer_list<char32_t> code_points) {
  std::string text;
  for (char32_t c : code_points) append_utf8(text, c);
  return text;
}

// Takes the tables through a real lexicon file in a temporary folder instead of building the
// engine in memory. A file that does not open ends the run with an exception carrying the
// described error.
std::shared_ptr<Engine> engine_over(const testdata::ImlxTables& tables) {
  testdata::TempDir dir;
  const auto path = dir.file("bench.imlx");
  testdata::write_imlx(tables, path);
  auto lexicon = open_imlx(path, true);
  if (!lexicon) throw std::runtime_error(describe_lexicon_error(lexicon.error()));
  return make_engine(std::move(*lexicon));
}

EngineHandle small_handle(const char* language) {
  testdata::ImlxTables tables;
  tables.language = language;
  tables.words = {"a", "b"};
  auto engine = engine_over(tables);
  // Compared as a string_view, since == on two const char pointers would compare addresses. Only
  // this language gets a key list here, with one key that leads to word 0.
  if (std::string_view(language) == "mvf") {
    KeyListBuilder keys;
    keys.add("key", 0);
    engine->translit_keys = TranslitKeyList(keys.finish().value());
  }
  // A keyboard-neighbour map as the key map assets give it: three neighbours for some letters.
  engine->assets.keymap_alternatives[U'о'] = {{U'п', 0.5}, {U'л', 0.5}, {U'р', 0.6}};
  // Both mapped letters occur twice in the Cyrillic case's typed word; the typed texts of the
  // other five cases contain neither.
  engine->assets.keymap_alternatives[U'н'] = {{U'г', 0.5}, {U'т', 0.5}};
  return make_engine_handle(engine);
}

struct TypoCase {
  const char* language;
  std::string typed;
};

// The position in this list is the benchmark's argument, so a case added here also needs a wider
// DenseRange at the registration of BM_TypoVariants.
const std::vector<TypoCase>& typo_cases() {
  static const std::vector<TypoCase> cases = {
      {"mn_cyrl", "монголын"},
      {"ug", utf8_of({0x0626, 0x06C7, 0x064A, 0x063A, 0x06C7, 0x0631, 0x0686, 0x06D5})},
      {"kk_arab", utf8_of({0x0642, 0x0627, 0x0632, 0x0627, 0x0642, 0x0634, 0x0627})},
      {"bo", utf8_of({0x0F56, 0x0F7C, 0x0F51, 0x0F0B, 0x0F61, 0x0F72, 0x0F42})},
      {"mvf", "mongolun"},
      {"zh", "zhongguo"},
  };
  return cases;
}

void BM_TypoVariants(benchmark::State& state) {
  const TypoCase& c = typo_cases()[static_cast<std::size_t>(state.range(0))];
  const EngineHandle handle = small_handle(c.language);
  std::size_t produced = 0;
  for (auto _ : state) {
    auto variants = typo_variants(handle, c.typed, true);
    // Overwritten in each iteration, not summed: the counter shows the variants of one call.
    produced = variants.size();
    benchmark::DoNotOptimize(variants);
  }
  state.SetLabel(c.language);
  state.counters["variants"] = static_cast<double>(produced);
}
BENCHMARK(BM_TypoVariants)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// 24 letters: f and p are left out.
constexpr char kLatin[] = "abcdeghijklmnoqrstuvwxyz";

// An mvf-like engine: 20,000 words of Mongolian letters with Latin keys of 3 to 8 letters, and 200
// suffix forms with Latin codes of 1 to 4 letters.
struct TranslitBench {
  std::shared_ptr<Engine> engine;
  std::vector<std::string> typed;
};

// The first caller pays for the construction, before its timed loop starts; later callers get the
// same object.
const TranslitBench& translit_bench() {
  static const TranslitBench bench = [] {
    // The fixed seed repeats the same data from run to run with one standard library; the
    // distributions may map the same random bits differently in another.
    std::mt19937 random(11);
    // sizeof counts the closing zero, so 25 - 2 = 23 is the index of the last letter, and the
    // range includes both ends.
    std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLatin) - 2);
    std::uniform_int_distribution<int> key_length(3, 8);
    std::uniform_int_distribution<std::uint32_t> count(1, 2000);
    auto latin = [&](int n) {
      std::string key;
      for (int i = 0; i < n; ++i) key += kLatin[letter(random)];
      return key;
    };
    // The Mongolian spelling of a key: one letter per Latin letter.
    auto mongolian = [](std::string_view key) {
      std::string word;
      // Letters map by their distance from a: a becomes U+1820, c becomes U+1822 and z becomes
      // U+1839. Different keys therefore always give different words.
      for (char c : key) append_utf8(word, 0x1820 + static_cast<char32_t>(c - 'a'));
      return word;
    };

    std::vector<std::pair<std::string, std::string>> keyed;  // (key, word)
    for (int i = 0; i < 20000; ++i) {
      std::string key = latin(key_length(random));
      keyed.emplace_back(key, mongolian(key));
    }
    testdata::ImlxTables tables;
    tables.language = "mvf";
    for (const auto& [key, word] : keyed) {
      tables.words.push_back(word);
      tables.counts.push_back(count(random));
    }
    testdata::sort_words(tables);
    // Keys can be drawn twice, as there are only 24 * 24 * 24 = 13,824 of three letters, and equal
    // keys give equal words. unique drops only neighbours, so the sort must come first.
    tables.words.erase(std::unique(tables.words.begin(), tables.words.end()), tables.words.end());
    tables.counts.resize(tables.words.size());
    TranslitBench out{engine_over(tables), {}};
    Engine& engine = *out.engine;

    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (const auto& [key, word] : keyed) {
      // Every keyed word is still in the sorted list after the duplicates are gone, so lower_bound
      // lands on the word itself and its position is the id. Any later change to the order of
      // tables.words would break this link.
      auto id = std::lower_bound(tables.words.begin(), tables.words.end(), word) - tables.words.begin();
      keys.emplace_back(key, static_cast<std::uint32_t>(id));
    }
    // Puts the keys in ascending order before they go to the builder, with equal keys ordered by
    // id.
    std::sort(keys.begin(), keys.end());
    KeyListBuilder key_list;
    for (const auto& [key, id] : keys) key_list.add(key, id);
    engine.translit_keys = TranslitKeyList(key_list.finish().value());

    std::uniform_int_distribution<int> code_length(1, 4);
    const char classes[] = {'a', 'b', 'n'};
    for (int i = 0; i < 200; ++i) {
      std::string code = latin(code_length(random));
      // The form is a three-byte UTF-8 character followed by the code's letters, so it differs
      // from a plain word of the same spelling.
      std::string form = "\xE2\x80\xAF" + mongolian(code);
      // The class letters take turns: entries 0, 1 and 2 get a, b and n, and entry 3 starts again
      // with a.
      SuffixEntry entry{form, classes[i % 3], count(random)};
      engine.assets.suffix.entries.push_back(entry);
      engine.assets.suffix.info[form] = {entry.class_letter, entry.count};
      engine.assets.suffix.total += entry.count;
      engine.assets.suffix_codes.emplace_back(code, form);
    }
    // Sorted by code, then by form. The chains and typed texts below pick codes by position, so
    // sorting after them would change which codes those positions mean.
    std::sort(engine.assets.suffix_codes.begin(), engine.assets.suffix_codes.end());
    for (std::size_t i = 0; i < 200; i += 4) {
      const std::string& form = engine.assets.suffix_codes[i].second;
      // Every fourth code gets a follower seven places on, wrapping at the end: i = 196 leads to
      // 203 % 200 = 3.
      const std::string& next_form = engine.assets.suffix_codes[(i + 7) % 200].second;
      engine.assets.suffix_chains[form].push_back({next_form, 'n', 10});
    }
    // Typed texts: a key followed by one or two suffix codes.
    for (int i = 0; i < 64; ++i) {
      // The largest index is 63 * 97 = 6111, well inside the 20,000 keys. For i = 2 the text is
      // key 194 followed by codes 6 and 10.
      std::string text = keyed[static_cast<std::size_t>(i) * 97].first;
      text += engine.assets.suffix_codes[static_cast<std::size_t>(i) * 3].first;
      // Even texts get a second suffix code, odd ones stop at one. The remainder is needed here
      // because 62 * 5 = 310 passes the 200 codes, while 63 * 3 = 189 above does not.
      if (i % 2 == 0) text += engine.assets.suffix_codes[static_cast<std::size_t>(i) * 5 % 200].first;
      out.typed.push_back(text);
    }
    return out;
  }();
  return bench;
}

void BM_TransliterationLookup(benchmark::State& state) {
  const TranslitBench& bench = translit_bench();
  const EngineHandle handle = make_engine_handle(bench.engine);
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    // Goes round the 64 typed texts, so the time is an average over texts with one and with two
    // suffix codes.
    auto result = transliteration_lookup(handle, bench.typed[i++ % bench.typed.size()], false);
    // A failed lookup adds nothing to the sum but still counts as a call in the average.
    found += result ? result->size() : 0;
    benchmark::DoNotOptimize(result);
  }
  state.counters["results_per_call"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TransliterationLookup)->Unit(benchmark::kMicrosecond);

void BM_PrefixWordIdsLongKey(benchmark::State& state) {
  const TranslitBench& bench = translit_bench();
  std::string key;
  // Spelled by the same letter rule as the engine's words, since a Latin prefix could not match
  // them. The five letters make a key of 15 bytes.
  for (char c : std::string_view("mongo")) append_utf8(key, 0x1820 + static_cast<char32_t>(c - 'a'));
  for (auto _ : state) {
    auto ids = prefix_word_ids(*bench.engine, key);
    benchmark::DoNotOptimize(ids);
  }
}
BENCHMARK(BM_PrefixWordIdsLongKey)->Unit(benchmark::kMicrosecond);

}  // namespace
