// A page key in the settings window: Down then Up on the input page laid out at 1000 × 720 DIP,
// each moving the page a step and laying it out again; and the offset arithmetic alone.
#include <benchmark/benchmark.h>

#include "debian_font_folders.h"
#include "gfx/theme_palette.h"
#include "window/page_keys.h"
#include "window/page_navigation.h"

namespace tavn {
namespace {

constexpr std::uint32_t kUp = 38;
constexpr std::uint32_t kDown = 40;

settings_window::SettingsWindowState input_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = 720;
  state.settings.ui_language = UiLanguage::En;
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  settings_window::refresh_page(state);
  std::size_t i = 0;
  while (i < state.page_models.size() && state.page_models[i].id != "input") ++i;
  state.current_page = i;
  settings_window::relayout(state);
  return state;
}

void BM_ScrollKeyWithRelayout(benchmark::State& bench) {
  settings_window::SettingsWindowState state = input_state();
  if (state.layout.content_height - state.layout.body_rect.height < 60.0F) {
    bench.SkipWithError("the input page does not scroll");
    return;
  }
  bool down = true;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::scroll_key(state, down ? kDown : kUp));
    down = !down;
  }
}
BENCHMARK(BM_ScrollKeyWithRelayout);

void BM_ScrollKeyOffset(benchmark::State& bench) {
  float offset = 0.0F;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::scroll_key_offset(kDown, offset, 600.0F, 4000.0F, 1.5F));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScrollKeyOffset);

}  // namespace
}  // namespace tavn
