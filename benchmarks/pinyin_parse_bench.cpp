// SPDX-License-Identifier: Apache-2.0
// Chinese key parsing on every key press: 10,000 key strings of 1-30 keys per layout, made from
// random syllable sequences (some with apostrophes, most ending inside a syllable).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ime_core/pinyin/key_parse.h"

namespace {

using tavn::ChineseInputLayout;

// Times the parser over a reproducible batch of key strings, and separately the building of the
// syllable table it needs. The table is built once on first use and shared by the string generator
// and the parser. Strings are generated as letters, cut to length, then mapped to the layout's
// keys, all before timing starts.
const tavn::SyllableInventory& inventory() {
  static const tavn::SyllableInventory inv = tavn::build_syllable_inventory();
  return inv;
}

std::vector<std::string> key_strings(ChineseInputLayout layout) {
  // The fixed seed repeats the same draws on each call, so all layouts are measured on the same
  // letter sequences.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> syllable(0, inventory().syllables.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 30);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> out;
  while (out.size() < 10000) {
    const std::size_t keys = length(random);
    std::string letters;
    std::size_t typed = 0;
    while (typed < keys) {
      // Apostrophes fall only between syllables and are not counted in typed, so a string can be
      // longer than its drawn key count.
      if (!letters.empty() && percent(random) < 5) letters += '\'';
      for (char c : inventory().syllables[syllable(random)]) {
        // Cuts inside a syllable: "ni" then "hao" with four keys gives "niha".
        if (typed == keys) break;
        letters += c;
        ++typed;
      }
    }
    std::string raw;
    for (char c : letters) raw += c == '\'' ? c : tavn::map_layout_letter(c, layout);
    out.push_back(std::move(raw));
  }
  return out;
}

void BM_ParseChineseKeys(benchmark::State& state) {
  const auto layout = static_cast<ChineseInputLayout>(state.range(0));
  const auto correction = static_cast<tavn::CorrectionLevel>(state.range(1));
  const std::vector<std::string> inputs = key_strings(layout);
  std::size_t parsed = 0;
  for (auto _ : state) {
    // One iteration parses the whole batch, so a reported 5 ms means 0.5 us per string.
    for (const std::string& raw : inputs) {
      tavn::KeyParseRequest request{layout, static_cast<tavn::FuzzyMask>(state.range(2)), tavn::has_several_keys(raw),
                                    correction, nullptr};
      auto result = tavn::parse_chinese_keys(inventory(), raw, request);
      parsed += result.has_value();
      benchmark::DoNotOptimize(result);
    }
  }
  // Every string must parse in every iteration: three iterations need 30,000 successes, and one
  // failure marks the run as an error.
  if (parsed != inputs.size() * static_cast<std::size_t>(state.iterations())) state.SkipWithError("an input did not parse");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}
// (layout, correction level, fuzzy mask): correction off and on, all fuzzy pairs on letters.
BENCHMARK(BM_ParseChineseKeys)
    ->Args({0, 2, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 2047})
    ->Args({1, 2, 0})
    ->Args({1, 1, 0})
    ->Args({2, 2, 0})
    ->Args({2, 1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_BuildSyllableInventory(benchmark::State& state) {
  // Calls the builder directly, since inventory() would do the work only once.
  for (auto _ : state) benchmark::DoNotOptimize(tavn::build_syllable_inventory());
}
BENCHMARK(BM_BuildSyllableInventory)->Unit(benchmark::kMillisecond);

}  // namespace
