// SPDX-License-Identifier: Apache-2.0
// What the tool windows cost at a repaint, over a warm store and warm caches: the status bar
// expanded over a backdrop; a selection menu laid out when it opens and its rows repainted on every
// hover (the labels measured at the first paint are kept for these); a two-line tooltip.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/selection_menu.h"
#include "gfx/status_bar_painter.h"
#include "gfx/text_shaping.h"
#include "gfx/theme_palette.h"
#include "gfx/tooltip_painter.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

// The paint before the loop is thrown away, so the timed repaints repeat one unchanged input over
// caches that are already filled.
void BM_StatusBarExpandedOverABackdrop(benchmark::State& state) {
  const ToolWindowColors c = tool_window_palette(resolve_skin_palette(Skin::Grassland, false), AppTheme::Minimal);
  StatusBarInput input;
  input.strings = ui_string_tables(UiLanguage::Zh);
  // Filled by position, not by name: the order here must follow the order in which the colour
  // struct lists its members.
  input.colors = {c.surface_alt, c.border, c.text, c.accent, c.accent_text, c.text_muted, c.hovered, c.pressed};
  input.backdrop = Backdrop::Grassland;
  input.hover_kind = static_cast<std::uint8_t>(StatusItemKind::Translate);
  (void)paint_status_bar(input, warm_font_store(), false, false);
  for (auto _ : state) benchmark::DoNotOptimize(paint_status_bar(input, warm_font_store(), false, false));
}
BENCHMARK(BM_StatusBarExpandedOverABackdrop)->Unit(benchmark::kMicrosecond);


// The benchmarks below count on the order: row 0 is the one they mark as checked, and the hover
// walks the rows up to the list's size.
const std::vector<std::string> kItems = {"简体中文", "繁體中文", "English", "全角标点", "候选词设置",
                                         "皮肤与外观", "关于 Tavn Type", "退出"};

// The comma operator drops the measured advance and yields true, so the static initialiser runs
// the measurement once, on the first call, and later calls only return the store. The sample mixes
// Latin, a Chinese character and two Arabic-script letters, so that text in each of these scripts
// has been measured before any timing starts.
FontStore& warm_menu_store() {
  FontStore& store = warm_font_store();
  static const bool warm = (text_advance(store, "warm \u4F60 \u0626\u06C7", 13.0F, 0), true);
  (void)warm;
  return store;
}

void BM_LayoutSelectionMenuOfEightItems(benchmark::State& state) {
  FontStore& store = warm_menu_store();
  for (auto _ : state) {
    benchmark::DoNotOptimize(layout_selection_menu(kItems, true, 7, false, 96, 1920.0F, 1040.0F, store));
  }
}
// Five repetitions are run and only their aggregates, such as the mean and median, are printed.
BENCHMARK(BM_LayoutSelectionMenuOfEightItems)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The layout is made once outside the loop, so an iteration holds one repaint of the rows and no
// layout work.
void BM_PaintMenuRowsOnHover(benchmark::State& state) {
  FontStore& store = warm_menu_store();
  const MenuLayout layout = layout_selection_menu(kItems, true, 7, false, 96, 1920.0F, 1040.0F, store);
  MenuPaintState paint;
  paint.colors = tool_window_palette(resolve_skin_palette(Skin::Indigo, false), AppTheme::Indigo);
  paint.checked_index = 0;
  std::size_t hover = 0;
  for (auto _ : state) {
    paint.hover_index = hover;
    // Wraps within the eight rows: after hover 7 comes (7 + 1) % 8 = 0, so the checked row 0 takes
    // its turn under the hover too.
    hover = (hover + 1) % kItems.size();
    benchmark::DoNotOptimize(paint_menu_rows(layout, paint, store));
  }
}
BENCHMARK(BM_PaintMenuRowsOnHover)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first paint of a menu, its labels not measured yet: two menus painted in turn.
void BM_PaintMenuRowsOfANewMenu(benchmark::State& state) {
  FontStore& store = warm_menu_store();
  std::vector<std::string> other = kItems;
  // One changed label is enough to make the second menu differ from the first; its rows 0 and 1
  // now read the same.
  other[0] = "繁體中文";
  const MenuLayout layouts[] = {layout_selection_menu(kItems, true, 7, false, 96, 1920.0F, 1040.0F, store),
                                layout_selection_menu(other, true, 7, false, 96, 1920.0F, 1040.0F, store)};
  MenuPaintState paint;
  paint.colors = tool_window_palette(resolve_skin_palette(Skin::Indigo, false), AppTheme::Indigo);
  paint.checked_index = 0;
  // The hover stays on one row, so the layout is all that changes from one iteration to the next.
  paint.hover_index = 2;
  std::size_t which = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(paint_menu_rows(layouts[which], paint, store));
    // Flips 0 to 1 and 1 to 0, which keeps the index inside the two layouts.
    which ^= 1U;
  }
}
BENCHMARK(BM_PaintMenuRowsOfANewMenu)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);


void paint_two_lines(benchmark::State& state, std::string_view text) {
  const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  FontStore& store = warm_font_store();
  benchmark::DoNotOptimize(paint_tooltip(text, colors, 96, store));  // loads the faces
  for (auto _ : state) {
    // The tooltip is destroyed at the end of each iteration, so freeing it is part of the measured
    // time.
    auto tooltip = paint_tooltip(text, colors, 96, store);
    benchmark::DoNotOptimize(tooltip);
  }
}

void BM_TooltipTwoLinesChineseAndLatin(benchmark::State& state) {
  paint_two_lines(state, "切换中英文输入（Shift）\nRight click opens the settings menu");
}
BENCHMARK(BM_TooltipTwoLinesChineseAndLatin)->Unit(benchmark::kMillisecond);

// The first line is Uyghur, which runs right to left in joined letters, and the second is Tibetan,
// whose letters stack; both need more shaping than the Chinese and Latin pair.
void BM_TooltipTwoLinesUyghurAndTibetan(benchmark::State& state) {
  paint_two_lines(state, "تىل ئالماشتۇرۇش ئۈچۈن قوش چېكىڭ\nསྐད་ཡིག་བརྗེ་བར་ལན་གཉིས་མནན།");
}
BENCHMARK(BM_TooltipTwoLinesUyghurAndTibetan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavn
