// SPDX-License-Identifier: Apache-2.0
// The emoji panel repainted as the pointer moves over its grid: 200 emoji of the catalog's first
// groups in 10 columns with the ten category tabs, at 96 DPI, light. A repaint must take at most
// 6 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "emoji/emoji_catalog.h"
#include "gfx/emoji_panel.h"
#include "gfx/theme_palette.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

EmojiPanelView catalog_grid() {
  EmojiPanelView view;
  view.title = "Emoji";
  for (const EmojiGroup& group : kEmojiGroups) view.tabs.emplace_back(group.tab_icon);
  for (const EmojiEntry& entry : emoji_catalog().entries) {
    if (view.cells.size() == 200) break;
    view.cells.push_back(entry.emoji);
  }
  view.empty_text = "No emoji";
  view.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  view.columns = 10;
  view.search_hint = "Search";
  view.emoji_size = 20.0F;
  view.dpi = 96;
  return view;
}

void BM_EmojiPanelPaint96(benchmark::State& state) {
  EmojiPanelView view = catalog_grid();
  FontStore& store = warm_font_store();
  const CatalogEmojiSet& catalog = catalog_emoji_set();
  benchmark::DoNotOptimize(paint_emoji_panel(view, store, catalog));  // fonts parsed once
  std::uint64_t hovered = 0;
  for (auto _ : state) {
    view.hovered_cell = hovered++ % 90;  // over the rows that show
    benchmark::DoNotOptimize(paint_emoji_panel(view, store, catalog));
  }
  state.counters["cells"] = static_cast<double>(view.cells.size());
}
BENCHMARK(BM_EmojiPanelPaint96)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
