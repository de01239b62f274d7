// SPDX-License-Identifier: Apache-2.0
// What painting one frame of the settings window costs, the layout already made: the gallery
// page of every row kind in a 1000 × 720 DIP window at scale 1 and 2, on a fresh machine's fonts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "font_fixture/font_fixture.h"
#include "gallery/settings_gallery.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "paint/settings_window_painter.h"

namespace tavn {
namespace {

void BM_PaintGalleryFrame(benchmark::State& state) {
  static NullLogSink log;
  static testdata::FontFolders folders;
  static FontStore fonts = [] {
    testdata::install_every_debian_font(folders);
    return folders.store(log);
  }();
  const float scale = static_cast<float>(state.range(0));
  const testdata::SettingsGallery gallery = testdata::settings_gallery("zh");
  const float width = std::round(1000.0F * scale);
  const float height = std::round(720.0F * scale);
  const settings_layout::PageLayout layout = settings_layout::layout_frame(
      gallery.pages, gallery.gallery_page, width, height, 0.0F, scale, fonts, 0, false);
  const ToolWindowColors colours = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  auto target = Pixmap::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  for (auto _ : state) {
    settings_paint::paint_settings_window(*target, gallery.pages, gallery.gallery_page, gallery.values, layout, scale,
                                          colours, fonts);
    benchmark::DoNotOptimize(target->words().data());
  }
}
BENCHMARK(BM_PaintGalleryFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
