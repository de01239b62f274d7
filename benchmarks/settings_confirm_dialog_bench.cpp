// SPDX-License-Identifier: Apache-2.0
// What the confirmation dialog costs the settings window: its layout alone as every press, hover
// and frame asks for it (the same again), measured anew as after a resize, and a whole 1500 × 1080 frame at scale 1.5 with the reset question open
// over the gallery page of every row kind, on the fixture fonts.
#include <benchmark/benchmark.h>

#include "debian_font_folders.h"
#include "gallery/settings_gallery.h"
#include "gfx/theme_palette.h"
#include "text_catalog/ui_strings.h"
#include "window/confirm_dialog_layout.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"

namespace tavn {
namespace {

settings_window::ConfirmDialog reset_question() {
  const UiTables& tables = ui_string_tables(UiLanguage::Zh);
  return settings_window::make_confirm_dialog(tables, localized_text(tables, "dlg.reset_defaults.title"),
                                              localized_text(tables, "dlg.reset_defaults.body"), "ui.ok", true, 1);
}

void BM_ConfirmDialogLayout(benchmark::State& bench) {
  FontStore fonts = debian_font_store();
  const settings_window::ConfirmDialog dialog = reset_question();
  const float scale = static_cast<float>(bench.range(0)) / 10.0F;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(
        settings_window::confirm_dialog_layout(dialog, 1000.0F * scale, 720.0F * scale, scale, fonts, false));
  }
}
BENCHMARK(BM_ConfirmDialogLayout)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every call with another client width, so that each one measures its texts anew (a resize).
void BM_ConfirmDialogLayoutMeasured(benchmark::State& bench) {
  FontStore fonts = debian_font_store();
  const settings_window::ConfirmDialog dialog = reset_question();
  float width = 1000.0F;
  for (auto _ : bench) {
    width = width == 1000.0F ? 1001.0F : 1000.0F;
    benchmark::DoNotOptimize(settings_window::confirm_dialog_layout(dialog, width, 720.0F, 1.0F, fonts, false));
  }
}
BENCHMARK(BM_ConfirmDialogLayoutMeasured)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RenderFrameWithDialog(benchmark::State& bench) {
  settings_window::SettingsWindowState state(debian_font_store());
  const testdata::SettingsGallery gallery = testdata::settings_gallery("zh");
  state.page_models = gallery.pages;
  state.current_page = gallery.gallery_page;
  state.scale = 1.5F;
  state.client_width = 1500;
  state.client_height = 1080;
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  settings_window::relayout(state);
  state.confirm_dialog = reset_question();
  for (auto _ : bench) benchmark::DoNotOptimize(settings_window::render_frame(state));
}
BENCHMARK(BM_RenderFrameWithDialog)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
