// SPDX-License-Identifier: Apache-2.0
// The emoji catalog is parsed once per process, on the panel's first use: at most 30 ms. A search
// runs at every keystroke in the panel's search box over the whole catalog: at most 1 ms, for
// the first letters (many matches), a whole name, a Chinese keyword and a query nothing matches.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "emoji/emoji_catalog.h"
#include "emoji/emoji_search.h"

namespace tavn {
namespace {

void BM_ParseEmbeddedCatalog(benchmark::State& state) {
  const std::string_view text = embedded_emoji_catalog_text();
  for (auto _ : state) {
    EmojiCatalog catalog = parse_emoji_catalog(text);
    benchmark::DoNotOptimize(catalog.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseEmbeddedCatalog)->Unit(benchmark::kMillisecond);

// "grinning face" typed one character at a time: one search per keystroke.
void BM_SearchPerKeystroke(benchmark::State& state) {
  const EmojiCatalog& catalog = emoji_catalog();
  const std::string typed = "grinning face";
  const auto draw_all = [](std::string_view) { return true; };
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t length = 1; length <= typed.size(); ++length) {
      found += search_emoji(catalog, std::string_view(typed).substr(0, length), draw_all).size();
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * typed.size()));
  // Seconds per keystroke (shown in µs by the unit of the run).
  state.counters["per_keystroke"] = benchmark::Counter(static_cast<double>(state.iterations() * typed.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SearchOneQuery(benchmark::State& state, std::string_view query) {
  const EmojiCatalog& catalog = emoji_catalog();
  const auto draw_all = [](std::string_view) { return true; };
  for (auto _ : state) {
    auto found = search_emoji(catalog, query, draw_all);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK_CAPTURE(BM_SearchOneQuery, first_letter, std::string_view("s"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneQuery, chinese, std::string_view("旗"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchOneQuery, no_match, std::string_view("zzzzqx"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
