// SPDX-License-Identifier: Apache-2.0
// A page key in the settings window: Down then Up on the input page laid out at 1000 × 720 DIP,
// each moving the laid-out page a step; the same on the translate page, whose recents column keeps
// to the viewport's top; the same step laid out anew for comparison; and the offset arithmetic alone.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "debian_font_folders.h"
#include "gfx/theme_palette.h"
#include "window/page_keys.h"
#include "window/page_navigation.h"

namespace tavn {
namespace {

constexpr std::uint32_t kUp = 38;
constexpr std::uint32_t kDown = 40;

settings_window::SettingsWindowState page_state(std::string_view page, std::uint32_t height, float offset = 0.0F) {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = height;
  state.settings.ui_language = UiLanguage::En;
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  for (int i = 0; i < 20; ++i) {
    state.page_data.translate_recents.push_back({"source " + std::to_string(i), "target", "", "", ""});
  }
  settings_window::refresh_page(state);
  std::size_t i = 0;
  while (i < state.page_models.size() && state.page_models[i].id != page) ++i;
  state.current_page = i;
  state.scroll_offset = offset;
  settings_window::relayout(state);
  return state;
}

bool scrolls(benchmark::State& bench, const settings_window::SettingsWindowState& state) {
  if (state.layout.content_height - state.layout.body_rect.height >= 60.0F) return true;
  bench.SkipWithError("the page does not scroll");
  return false;
}

void scroll_keys(benchmark::State& bench, std::string_view page, std::uint32_t height, float offset = 0.0F) {
  settings_window::SettingsWindowState state = page_state(page, height, offset);
  if (!scrolls(bench, state)) return;
  bool down = true;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::scroll_key(state, down ? kDown : kUp));
    down = !down;
  }
}

void BM_ScrollKey(benchmark::State& bench) { scroll_keys(bench, "input", 720); }
BENCHMARK(BM_ScrollKey);

// 420 high and 120 down: the page's card top lies above the viewport's, where the column sticks.
void BM_ScrollKeyTranslatePage(benchmark::State& bench) {
  const settings_window::SettingsWindowState state = page_state("translate", 420, 120.0F);
  const auto& recents = state.layout.inner_scroll;
  if (!recents || recents->side_panel.y != state.layout.body_rect.y) {
    bench.SkipWithError("the recents column does not stick to the viewport's top");
    return;
  }
  scroll_keys(bench, "translate", 420, 120.0F);
}
BENCHMARK(BM_ScrollKeyTranslatePage);

void BM_ScrollStepLaidOutAgain(benchmark::State& bench) {
  settings_window::SettingsWindowState state = page_state("input", 720);
  if (!scrolls(bench, state)) return;
  bool down = true;
  for (auto _ : bench) {
    state.scroll_offset = down ? 60.0F : 0.0F;
    settings_window::relayout(state);
    benchmark::DoNotOptimize(state.layout.content_height);
    down = !down;
  }
}
BENCHMARK(BM_ScrollStepLaidOutAgain);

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
