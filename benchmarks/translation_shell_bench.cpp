// SPDX-License-Identifier: Apache-2.0
// The translation window's two paints that follow the user: the main window's surface of 680 ×
// 560 at 96 DPI, as after every change of the input, and the recents list with 50 rows repainted
// for a mouse move over it (the hovered row moves each time), each through its WM_PAINT handler
// into the window's device context.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/translation_shell/translation_layout.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "settings/settings.h"
#include "translation_window_strings.h"
#include "ui/translation_paint.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

WindowHandle window_of(std::int32_t width, std::int32_t height) {
  static const bool registered = register_class(WindowClass{"TranslationShellBench", {}, 0});
  (void)registered;
  CreateWindowParams p;
  p.class_name = "TranslationShellBench";
  p.style = kWsPopup;
  p.width = width;
  p.height = height;
  return *create_window_ex(p);
}

struct BenchWindow {
  TranslationPaintView view;
  DeviceContext dc;
};

BenchWindow bench_window() {
  FontStore& fonts = warm_font_store();
  BenchWindow w;
  TranslationLayoutFlags flags;
  flags.input_empty = false;
  flags.has_result = true;
  w.view.layout = translation_text_layout(chinese_translation_strings(), 0, 96, flags, fonts);
  w.view.fonts = &fonts;
  w.view.dpi = 96;
  w.view.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Paper);
  w.view.input_range = 40;
  w.view.input_visible = 6;
  w.view.input_first_line = 12;
  return w;
}

void BM_RenderTranslationSurface(benchmark::State& state) {
  BenchWindow w = bench_window();
  w.view.window = window_of(w.view.layout->width, w.view.layout->height);
  w.dc = get_dc(w.view.window);
  render_translation_surface(w.view, w.dc);  // faces and glyphs loaded once, as in a window that has painted
  for (auto _ : state) render_translation_surface(w.view, w.dc);
  release_dc(w.view.window, w.dc);
}
BENCHMARK(BM_RenderTranslationSurface)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PaintHistoryList(benchmark::State& state) {
  BenchWindow w = bench_window();
  for (int i = 0; i < 50; ++i) {
    w.view.recents.push_back({"Where is the station number " + std::to_string(i) + "?", "车站在哪里？第" +
                                  std::to_string(i) + "号",
                              "cloud", "auto", "zh"});
  }
  w.view.recents_selected = 2;
  w.view.recents_scroll = 120;
  for (const TranslationEntry& entry : w.view.layout->entries) {
    if (entry.kind == TranslationControl::recents) w.view.recents_list = window_of(entry.w, entry.h);
  }
  w.dc = get_dc(w.view.recents_list);
  paint_history_list(w.view, w.dc);
  std::size_t hovered = 0;
  for (auto _ : state) {
    w.view.recents_hover = hovered++ % 8;
    paint_history_list(w.view, w.dc);
  }
  release_dc(w.view.recents_list, w.dc);
}
BENCHMARK(BM_PaintHistoryList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
