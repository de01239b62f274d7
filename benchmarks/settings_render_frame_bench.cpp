// SPDX-License-Identifier: Apache-2.0
// What one WM_PAINT frame of the settings window costs in render_frame: the page painted, the
// window's overlays and the BGRA copy, with the frame buffer kept between frames. The gallery page
// of every row kind stands for a full page, at 1000 × 720 and scale 1 and at 1500 × 1080 and scale
// 1.5; then with a sheet open over it, whose page beneath is painted once and copied.
#include <benchmark/benchmark.h>

#include "debian_font_folders.h"
#include "gallery/settings_gallery.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "model/page_model_builder.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"

namespace tavn {
namespace {

settings_window::SettingsWindowState gallery_state(float scale) {
  settings_window::SettingsWindowState state(debian_font_store());
  const testdata::SettingsGallery gallery = testdata::settings_gallery("zh");
  state.page_models = gallery.pages;
  state.current_page = gallery.gallery_page;
  state.scale = scale;
  state.client_width = static_cast<std::uint32_t>(1000.0F * scale);
  state.client_height = static_cast<std::uint32_t>(720.0F * scale);
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  state.toast_text = "已保存";
  settings_window::relayout(state);
  return state;
}

void BM_RenderPageFrame(benchmark::State& bench) {
  settings_window::SettingsWindowState state = gallery_state(static_cast<float>(bench.range(0)) / 10.0F);
  for (auto _ : bench) benchmark::DoNotOptimize(settings_window::render_frame(state));
}
BENCHMARK(BM_RenderPageFrame)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A sheet of three plain rows (the welcome page's) over the gallery page.
void BM_RenderSheetFrame(benchmark::State& bench) {
  settings_window::SettingsWindowState state = gallery_state(1.0F);
  settings_window::OpenSheet sheet;
  sheet.saved_pages = state.page_models;
  sheet.saved_page = state.current_page;
  state.page_models = {settings_model::welcome_page(ui_string_tables(UiLanguage::Zh))};
  state.current_page = 0;
  state.active_sheet = std::move(sheet);
  settings_window::relayout(state);
  for (auto _ : bench) benchmark::DoNotOptimize(settings_window::render_frame(state));
}
BENCHMARK(BM_RenderSheetFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
