// SPDX-License-Identifier: Apache-2.0
// The settings window's accessibility list as WM_GETOBJECT and each provider query rebuild it: the
// page with the most nodes (phrase page with 40 phrases, word packs listed), 1000 × 720 DIP.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "debian_font_folders.h"
#include "window/accessibility_nodes.h"
#include "window/page_navigation.h"

namespace tavn {
namespace {

// Finds the page by measurement: it fills the state with sample data, lays out each page in turn,
// counts its nodes and returns the state set to the page with the highest count.
settings_window::SettingsWindowState largest_page_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = 720;
  state.settings.ui_language = UiLanguage::En;
  for (int n = 0; n < 40; ++n) {
    state.page_data.phrases.push_back({"常用短语 " + std::to_string(n), "c" + std::to_string(n), n < 3});
  }
  settings_model::WordPackState packs;
  packs.lang = "zh";
  std::vector<settings_model::WordPackEntry> catalog;
  for (int n = 0; n < 12; ++n) {
    catalog.push_back({"pack" + std::to_string(n), "Pack " + std::to_string(n), "Science", "", 2, 1200});
  }
  packs.catalog = std::move(catalog);
  state.page_data.wordpack_state = packs;
  // Comes after the settings, phrases and word packs are filled in and before page_models is
  // walked.
  settings_window::refresh_page(state);
  std::size_t largest = 0;
  std::size_t most = 0;
  for (std::size_t page = 0; page < state.page_models.size(); ++page) {
    state.current_page = page;
    // current_page has just changed, so the layout is redone before this page's nodes are counted.
    settings_window::relayout(state);
    const std::size_t count = settings_window::build_accessibility_nodes(state, 0, 0).size();
    // Strictly greater, so on a tie the earlier page stays: counts of 30, 52, 52 pick index 1.
    if (count > most) {
      most = count;
      largest = page;
    }
  }
  // The search leaves current_page on the last page tried, so the winner is selected and laid out
  // again.
  state.current_page = largest;
  settings_window::relayout(state);
  return state;
}

void BM_BuildAccessibilityNodesOfTheLargestPage(benchmark::State& bench) {
  // Built once outside the loop, so the page search is not timed.
  const settings_window::SettingsWindowState state = largest_page_state();
  std::size_t nodes = 0;
  for (auto _ : bench) {
    auto list = settings_window::build_accessibility_nodes(state, 120, 80);
    // Overwritten on each pass, so the counter reports one list's size, not a sum.
    nodes = list.size();
    benchmark::DoNotOptimize(list);
  }
  bench.counters["nodes"] = static_cast<double>(nodes);
  bench.SetLabel(std::string(state.page_models[state.current_page].id));
}
BENCHMARK(BM_BuildAccessibilityNodesOfTheLargestPage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
