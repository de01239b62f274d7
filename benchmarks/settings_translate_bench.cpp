// SPDX-License-Identifier: Apache-2.0
// A wheel notch over the translate page's recents: the list moved by the clamp and the page painted
// again, at 1000 × 720 DIP and scale 1.5, with a full history of 50 entries; and the clamp alone.
#include <benchmark/benchmark.h>

#include <string>

#include "debian_font_folders.h"
#include "gfx/theme_palette.h"
#include "layout/dip.h"
#include "layout/translation/translation_page_layout.h"
#include "model/translate_page.h"
#include "window/page_navigation.h"
#include "window/render_frame.h"

namespace tavn {
namespace {

settings_window::SettingsWindowState translate_state(float scale) {
  settings_window::SettingsWindowState state(debian_font_store());
  settings_model::PageData data;
  data.translate_input_present = true;
  data.translate_lines = {"Hello, world.", "The weather is nice today."};
  data.translate_engine = "cloud";
  for (int i = 0; i < 50; ++i) {
    data.translate_recents.push_back({i % 5 == 0 ? "ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ" : "今天天气很好，我们去草原吧 " + std::to_string(i),
                                      "The weather is nice today, let us go to the grassland"});
  }
  state.page_models = {settings_model::build_translate_page(ui_string_tables(UiLanguage::Zh), data)};
  state.current_page = 0;
  state.scale = scale;
  state.client_width = static_cast<std::uint32_t>(1000.0F * scale);
  state.client_height = static_cast<std::uint32_t>(720.0F * scale);
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  settings_window::relayout(state);
  return state;
}

// Alternating one notch down and one back up, so that every turn moves the list.
float next_offset(const settings_window::SettingsWindowState& state, bool& down) {
  const float notch = settings_layout::px(60, state.scale);
  down = !down;
  return state.inner_scroll_offset + (down ? notch : -notch);
}

void BM_WheelNotchOverRecents(benchmark::State& bench) {
  settings_window::SettingsWindowState state = translate_state(1.5F);
  bool down = false;
  for (auto _ : bench) {
    settings_layout::clamp_translation_scroll(state.layout, next_offset(state, down));
    state.inner_scroll_offset = state.layout.inner_scroll->scroll_offset;
    benchmark::DoNotOptimize(settings_window::render_frame(state));
  }
}
BENCHMARK(BM_WheelNotchOverRecents)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_ClampAlone(benchmark::State& bench) {
  settings_window::SettingsWindowState state = translate_state(1.5F);
  bool down = false;
  for (auto _ : bench) {
    settings_layout::clamp_translation_scroll(state.layout, next_offset(state, down));
    state.inner_scroll_offset = state.layout.inner_scroll->scroll_offset;
    benchmark::DoNotOptimize(state.layout.inner_scroll->scroll_offset);
  }
}
BENCHMARK(BM_ClampAlone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
