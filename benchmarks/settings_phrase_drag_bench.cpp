// SPDX-License-Identifier: Apache-2.0
// A phrase drag's move update: the threshold, the row under the pointer, the dragged phrase found
// by id and the drop target replaced, on the phrase page at 1000 × 720 with 200 phrases, the
// pointer swinging between two rows so that every update takes a new target.
#include <benchmark/benchmark.h>

#include <string>

#include "debian_font_folders.h"
#include "window/page_navigation.h"
#include "window/phrase_drag.h"

namespace tavn {
namespace {

settings_window::SettingsWindowState phrase_state() {
  settings_window::SettingsWindowState state(debian_font_store());
  state.client_width = 1000;
  state.client_height = 720;
  state.settings.ui_language = UiLanguage::En;
  state.settings.phrase_recent_first = false;
  for (int n = 0; n < 200; ++n) {
    state.page_data.phrases.push_back({"常用短语 " + std::to_string(n), "", false, "id" + std::to_string(n)});
  }
  settings_window::refresh_page(state);
  for (std::size_t i = 0; i < state.page_models.size(); ++i) {
    if (state.page_models[i].id == "phrase") state.current_page = i;
  }
  settings_window::relayout(state);
  return state;
}

// The rectangle of the row that shows phrase n.
settings_layout::Rect phrase_rect(const settings_window::SettingsWindowState& state, std::uint64_t phrase) {
  const auto& rows = state.page_models[state.current_page].rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].reorder && rows[r].reorder_index == phrase) return state.layout.row_rects[r];
  }
  return {};
}

void BM_DragMoveUpdate(benchmark::State& bench) {
  settings_window::SettingsWindowState state = phrase_state();
  const settings_layout::Rect from = phrase_rect(state, 1);
  const settings_layout::Rect a = phrase_rect(state, 3);
  const settings_layout::Rect b = phrase_rect(state, 4);
  if (!settings_window::begin_phrase_drag(state, from.x + 4, from.y + from.height / 2)) {
    bench.SkipWithError("no drag started");
  }
  bool flip = false;
  for (auto _ : bench) {
    const settings_layout::Rect& to = flip ? a : b;
    flip = !flip;
    settings_window::update_phrase_drag(state, to.x + 60, to.y + to.height * 0.75F);
    benchmark::DoNotOptimize(state.phrase_drag->target);
  }
  if (!state.phrase_drag || !state.phrase_drag->target) bench.SkipWithError("no target under the pointer");
}
BENCHMARK(BM_DragMoveUpdate)->Unit(benchmark::kNanosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
