// SPDX-License-Identifier: Apache-2.0
// What WM_NCHITTEST costs the settings window: the system asks it on every pointer move over the
// window, before any mouse message. The real frame layout of the gallery page (a row of every
// kind, with the navigation column) at 1000 × 720 and scale 1, hit-tested over a grid that covers
// the resize band, the caption buttons, the header, the column and the body; each call timed on
// its own (the median is the figure).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_percentiles.h"
#include "font_fixture/font_fixture.h"
#include "gallery/settings_gallery.h"
#include "gfx/font_store.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "window/nc_hit_test.h"

namespace tavn {
namespace {

void BM_SettingsNcHitTest(benchmark::State& state) {
  static NullLogSink log;
  testdata::FontFolders folders;
  testdata::install_every_debian_font(folders);
  FontStore fonts = folders.store(log);
  const testdata::SettingsGallery gallery = testdata::settings_gallery("zh");
  const settings_layout::PageLayout layout = settings_layout::layout_frame(
      gallery.pages, gallery.gallery_page, 1000.0F, 720.0F, 0.0F, 1.0F, fonts, 0, false);
  const WindowRect client{0, 0, 1000, 720};
  std::vector<WindowPoint> points;
  for (std::int32_t y = -4; y < 724; y += 7) {
    for (std::int32_t x = -4; x < 1004; x += 13) points.push_back({x, y});
  }
  std::vector<double> micros;
  micros.reserve(points.size() * 64);
  std::size_t next = 0;
  for (auto _ : state) {
    const WindowPoint point = points[next];
    next = (next + 1) % points.size();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(settings_window::nc_hit_test(point, client, 8, false, &layout));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_SettingsNcHitTest)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
