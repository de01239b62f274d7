// SPDX-License-Identifier: Apache-2.0
// A Tab in the settings window: the focus list rebuilt (with each phrase row's key hashed), the
// next entry found and scrolled into view, on the phrase page laid out at 1000 × 720 DIP with as
// many phrases as make 60 focus entries; once cycling through the whole list (some Tabs scroll the
// page and lay it out again), once between two entries in view.
#include <benchmark/benchmark.h>

#include <string>

#include "debian_font_folders.h"
#include "gfx/theme_palette.h"
#include "window/focus_nav.h"
#include "window/page_navigation.h"

namespace tavn {
namespace {

constexpr std::size_t kEntries = 60;
constexpr WindowHandle kMain{0x1000};

std::size_t phrase_page(const settings_model::PageModel& pages) {
  std::size_t i = 0;
  while (i < pages.size() && pages[i].id != "phrase") ++i;
  return i;
}

// The phrase page with phrases added until its focus list holds kEntries entries or just more; the
// first phrase alone pinned, so it has no drag handle.
settings_window::SettingsWindowState phrase_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = 720;
  state.settings.ui_language = UiLanguage::En;
  state.settings.phrase_recent_first = false;
  state.palette = tool_window_palette(resolve_skin_palette(Skin::Paper, false), AppTheme::Minimal);
  for (int n = 0; n < 100; ++n) {
    state.page_data.phrases.push_back({"常用短语 " + std::to_string(n), "c" + std::to_string(n), n < 1});
    settings_window::refresh_page(state);
    state.current_page = phrase_page(state.page_models);
    settings_window::relayout(state);
    if (settings_window::focus_targets(state).size() >= kEntries) break;
  }
  return state;
}

void BM_TabThroughTheList(benchmark::State& bench) {
  settings_window::SettingsWindowState state = phrase_state();
  const std::size_t entries = settings_window::focus_targets(state).size();
  if (entries < kEntries) bench.SkipWithError("the page holds too few focus entries");
  for (auto _ : bench) {
    benchmark::DoNotOptimize(settings_window::handle_nav_key(state, settings_window::NavKey::Tab, kMain, kMain, false));
  }
  bench.counters["entries"] = static_cast<double>(entries);
  bench.counters["scroll_range_px"] = state.layout.content_height - state.layout.body_rect.height;
}
BENCHMARK(BM_TabThroughTheList)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TabBetweenTwoEntriesInView(benchmark::State& bench) {
  settings_window::SettingsWindowState state = phrase_state();
  const std::vector<settings_window::FocusTarget> targets = settings_window::focus_targets(state);
  if (targets.size() < kEntries) bench.SkipWithError("the page holds too few focus entries");
  // Back and forth between the first two entries, neither of which needs a scroll.
  bool back = false;
  for (auto _ : bench) {
    state.focused_item_id = targets[0].id;
    benchmark::DoNotOptimize(settings_window::handle_nav_key(state, settings_window::NavKey::Tab, kMain, kMain, back));
    back = !back;
  }
  bench.counters["entries"] = static_cast<double>(targets.size());
}
BENCHMARK(BM_TabBetweenTwoEntriesInView)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
