// SPDX-License-Identifier: Apache-2.0
// The clipboard panel painted whole, as on every hover, scroll and selection move: 20 two-line
// rows at 96 DPI, the third selected. It must take at most 4 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/theme_palette.h"
#include "gfx/tool_panel.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

ToolPanelView clipboard_panel() {
  ToolPanelView view;
  view.title = "剪贴板";
  view.footer_buttons = {{3, "清空剪贴板"}};
  view.empty_text = "剪贴板里还没有内容";
  view.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  view.two_line_rows = true;
  view.selected = 2;
  for (int i = 0; i < 20; ++i) {
    ToolPanelRow row;
    row.text = "复制的第 " + std::to_string(i) + " 段文字 copied text that runs long enough to wrap onto a second line";
    row.source = i % 3 == 0 ? "my-laptop" : "";
    row.time_label = std::to_string(i + 1) + " 分钟前";
    row.actions = {RowActionKind::Delete};
    view.rows.push_back(std::move(row));
  }
  return view;
}

void BM_ClipboardPanelPaint(benchmark::State& state) {
  const ToolPanelView view = clipboard_panel();
  FontStore& fonts = warm_font_store();
  if (!paint_tool_panel(view, fonts)) {
    state.SkipWithError("the panel could not be painted");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(paint_tool_panel(view, fonts));
}
BENCHMARK(BM_ClipboardPanelPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same panel's rows measured and laid out, without painting: what the wrap costs.
void BM_ClipboardPanelLayout(benchmark::State& state) {
  const ToolPanelView view = clipboard_panel();
  FontStore& fonts = warm_font_store();
  for (auto _ : state) benchmark::DoNotOptimize(lay_out_tool_panel(view, fonts));
}
BENCHMARK(BM_ClipboardPanelLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
