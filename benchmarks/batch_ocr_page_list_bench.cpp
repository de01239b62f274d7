// SPDX-License-Identifier: Apache-2.0
// The page list repainted with 1000 pages scrolled to the middle, as a wheel notch or a thumb drag
// repaints it: the rows in view (mixed scripts, two-line labels, every status mark, the selected
// and the hovered row) and the thumb, into a picture of the list's size.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "settings/settings.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/batch_ocr/page_list_picture.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

void BM_BatchOcrPageListScrolled(benchmark::State& state) {
  FontStore& fonts = warm_font_store();
  const std::array<const char*, 5> labels = {"contract.pdf\npage 12", "扫描件第十二页", "notes-2024-03.jpg",
                                             "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ᠌.png", "بەت 12 — ھۆججەت.pdf"};
  const std::array<const char*, 4> states = {"batch_ocr.done", "batch_ocr.failed", "batch_ocr.recognizing",
                                             "batch_ocr.queued"};
  BatchOcrWindow window;
  for (std::size_t i = 0; i < 1000; ++i) {
    BatchOcrViewRow row;
    row.label = labels[i % labels.size()];
    row.state_key = states[i % states.size()];
    row.included = i % 3 != 0;
    window.view.rows.push_back(row);
  }
  window.layout.list_rect = {16, 96, 300, 496};
  window.list_scroll = 500 * 42.0F + 17.0F;
  window.selection = 501;
  window.hover_row = 503;
  const ToolWindowColors colors = batch_ocr_colors(Settings{});
  benchmark::DoNotOptimize(paint_page_list_picture(window, colors, fonts, true));  // faces and glyphs loaded
  for (auto _ : state) benchmark::DoNotOptimize(paint_page_list_picture(window, colors, fonts, true));
}
BENCHMARK(BM_BatchOcrPageListScrolled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
