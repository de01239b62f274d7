// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's preview: a 4000 × 3000 page image (a 12-megapixel photo of a page)
// fitted into an 800 × 600 result pane, as the pane paints it whenever it is shown, resized or
// scrolled past (≤ 25 ms a paint). The halving steps and the final bicubic draw alone, and the
// whole paint of the pane's window (fill, fit, copy to its device context).
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/pixmap.h"
#include "gfx/rect_fill.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/result_pane.h"
#include "ui/batch_ocr/result_pane_image.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

// White paper with dark lines of "text" and a coloured figure, so every filter has edges to read.
Pixmap page_photo() {
  Pixmap page = *Pixmap::create(4000, 3000);
  fill_rect_path(page, 0, 0, 4000, 3000, Color{0.97F, 0.96F, 0.93F, 1});
  for (float y = 300; y < 2700; y += 60) {
    for (float x = 400; x < 3600; x += 180) fill_rect_path(page, x, y, 150, 28, Color{0.15F, 0.15F, 0.18F, 1});
  }
  fill_rect_path(page, 1200, 1200, 1600, 600, Color{0.3F, 0.5F, 0.8F, 1});
  return page;
}

void BM_PreviewFittedImage(benchmark::State& state) {
  const Pixmap page = page_photo();
  Pixmap pane = *Pixmap::create(800, 600);
  for (auto _ : state) {
    draw_fitted_image(pane, page);
    benchmark::DoNotOptimize(pane.words().data());
  }
}
BENCHMARK(BM_PreviewFittedImage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PreviewPanePaint(benchmark::State& state) {
  BatchOcrWindow window;
  window.fonts = std::shared_ptr<FontStore>(std::shared_ptr<void>{}, &warm_font_store());
  window.preview_image = page_photo();
  const WindowHandle pane = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
  (void)set_window_pos(pane, ZPlace::Keep, 0, 0, 800, 600, 0);
  window.children = {{kBatchResultPaneId, pane}};
  const DeviceContext dc = get_dc(pane);
  for (auto _ : state) paint_result_pane(window, dc);
  release_dc(pane, dc);
  (void)destroy_window(pane);
}
BENCHMARK(BM_PreviewPanePaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
