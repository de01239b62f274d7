// SPDX-License-Identifier: Apache-2.0
// The input preview on every key press: previews of 10,000 key strings of 1-30 keys per layout,
// made from random syllable sequences (some with apostrophes, most ending inside a syllable),
// with typo correction off and on.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "input_preview_fixture/input_preview_fixture.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace {

using tavn::ChineseInputLayout;

// Times previews of generated key strings, and separately the conversion of finished previews to
// JSON. Both benchmarks share these assets, built on the first call and constant afterwards, and
// key_strings draws its syllables from the same inventory. Strings are generated before the timed
// loops, so only the preview or the conversion is measured.
const tavn::ChineseInputAssets& assets() {
  static const tavn::ChineseInputAssets flat = [] {
    // The priors set below run from -4.00 down to -7.96 and start again at id 397.
    tavn::ChineseInputAssets a = tavn::testdata::flat_input_assets(-6.0, -6.0, 2);
    // Uneven priors so that the best path is a real choice.
    for (std::size_t id = 0; id < a.syllable_prior.size(); ++id) a.syllable_prior[id] = -4.0 - 0.01 * double(id % 397);
    return a;
  }();
  return flat;
}

std::vector<std::string> key_strings(ChineseInputLayout layout) {
  const tavn::SyllableInventory& inventory = *assets().inventory;
  // The seed is fixed and no draw depends on the layout, so each layout gets the same syllables,
  // lengths and apostrophes, and only the key mapping differs.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> syllable(0, inventory.syllables.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 30);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> out;
  while (out.size() < 10000) {
    const std::size_t keys = length(random);
    std::string raw;
    std::size_t typed = 0;
    while (typed < keys) {
      // Apostrophes do not count towards the drawn length, so a string can be longer than 30
      // characters. One is added only between syllables, before about one in twenty.
      if (!raw.empty() && percent(random) < 5) raw += '\'';
      for (char c : inventory.syllables[syllable(random)]) {
        // Stops inside a syllable once the length is reached: with 7 keys, zhong followed by guo
        // becomes zhonggu before mapping.
        if (typed == keys) break;
        raw += tavn::map_layout_letter(c, layout);
        ++typed;
      }
    }
    out.push_back(std::move(raw));
  }
  return out;
}

void BM_InputPreview(benchmark::State& state) {
  const auto layout = static_cast<std::uint32_t>(state.range(0));
  const tavn::PreviewRequest request{.layout = layout, .fuzzy_mask = 0, .correction = state.range(1) != 0};
  const std::vector<std::string> inputs = key_strings(static_cast<ChineseInputLayout>(layout));
  std::size_t previewed = 0;
  for (auto _ : state) {
    for (const std::string& raw : inputs) {
      auto preview = tavn::preview_chinese_input(assets(), raw, request, nullptr);
      previewed += preview.has_value();
      benchmark::DoNotOptimize(preview);
    }
  }
  // Failures are counted in the loop and judged once here: three iterations must give 30,000
  // previews.
  if (previewed != inputs.size() * static_cast<std::size_t>(state.iterations())) state.SkipWithError("a preview failed");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}
BENCHMARK(BM_InputPreview)
    ->ArgNames({"layout", "correction"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_InputPreviewJson(benchmark::State& state) {
  const std::vector<std::string> inputs = key_strings(ChineseInputLayout::letters);
  std::vector<tavn::InputPreview> previews;
  // Previews are made ahead and kept, so the loop below pays for the JSON alone.
  for (const std::string& raw : inputs) previews.push_back(*tavn::preview_chinese_input(assets(), raw, {}, nullptr));
  for (auto _ : state) {
    for (const tavn::InputPreview& preview : previews) benchmark::DoNotOptimize(tavn::input_preview_json(preview, nullptr));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * previews.size()));
}
BENCHMARK(BM_InputPreviewJson)->Unit(benchmark::kMillisecond);

}  // namespace

