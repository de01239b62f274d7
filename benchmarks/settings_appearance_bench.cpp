// SPDX-License-Identifier: Apache-2.0
// What repainting the appearance page costs, its layout already made: thirteen skin cards and the
// live preview, each a candidate-window paint, in a 1000 × 720 DIP window at scale 1.5 on a fresh
// machine's fonts; with the miniature cache (the window's case: the same pictures every frame) and
// with the cache off, so that every frame paints all fourteen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/sections.h"
#include "paint/candidate_miniature.h"
#include "paint/settings_window_painter.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

using settings_model::RowValue;

FontStore& bench_fonts() {
  static NullLogSink log;
  static testdata::FontFolders folders;
  static FontStore fonts = [] {
    testdata::install_every_debian_font(folders);
    return folders.store(log);
  }();
  return fonts;
}

void BM_RepaintAppearancePage(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  constexpr float kScale = 1.5F;
  FontStore& fonts = bench_fonts();
  NullLogSink log;
  const settings_model::PageModel pages =
      settings_model::build_settings_sections(ui_string_tables(UiLanguage::Zh), {}, log);
  std::size_t page = 0;
  while (page < pages.size() && pages[page].id != "appearance") ++page;
  if (page == pages.size()) {
    state.SkipWithError("no appearance page");
    return;
  }
  std::vector<RowValue> values;
  for (const settings_model::PageRow& row : pages[page].rows) {
    const std::string_view id = row.id;
    values.push_back(id == "skin" || id == "theme" ? RowValue::choice(1) : RowValue::none());
  }
  const float width = std::round(1000.0F * kScale);
  const float height = std::round(720.0F * kScale);
  // Scrolled to the skin cards, so that all of them and the preview are in view.
  const settings_layout::PageLayout probe =
      settings_layout::layout_frame(pages, page, width, height, 0.0F, kScale, fonts, 0, false);
  float scroll = 0.0F;
  for (std::size_t i = 0; i < pages[page].rows.size() && i < probe.row_rects.size(); ++i) {
    if (pages[page].rows[i].id == "candidate_preview") scroll = probe.row_rects[i].y - probe.body_rect.y;
  }
  const settings_layout::PageLayout layout =
      settings_layout::layout_frame(pages, page, width, height, scroll, kScale, fonts, 0, false);
  const ToolWindowColors colours = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  auto target = Pixmap::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  settings_paint::set_miniature_cache_capacity(cached ? settings_paint::kMiniatureCacheCapacity : 0);
  for (auto _ : state) {
    settings_paint::paint_settings_window(*target, pages, page, values, layout, kScale, colours, fonts);
    benchmark::DoNotOptimize(target->words().data());
  }
  settings_paint::set_miniature_cache_capacity(settings_paint::kMiniatureCacheCapacity);
}
BENCHMARK(BM_RepaintAppearancePage)
    ->ArgName("cached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
