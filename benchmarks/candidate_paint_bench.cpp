// SPDX-License-Identifier: Apache-2.0
// The candidate window painted on every key that changes it: nine Chinese candidates in a row at
// 96 DPI, the text layout made beforehand as the window makes it once for hit testing and
// painting, with the plain, a backdrop and a bubble skin; and a paint whose backdrop band is cold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/candidate_band_cache.h"
#include "render/candidate_painter.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

CandidateView nine_chinese(Skin skin) {
  CandidateView view;
  view.skin = resolve_skin_palette(skin, false);
  view.script = Language::Zh;
  view.selected = 0;
  view.page_count = 3;
  for (const char* text : {"你好", "你", "拟好", "尼豪", "逆号", "泥壕", "你号", "呢", "倪"}) {
    view.candidates.push_back(CandidateEntry{text, std::nullopt, 0, 0, 0});
  }
  FontStore& store = warm_font_store();
  std::vector<LayoutCandidate> layout_candidates;
  for (const CandidateEntry& entry : view.candidates) layout_candidates.push_back({entry.text, std::nullopt, 0});
  const std::uint8_t vertical_padding = view.skin.bubble ? view.skin.bubble->min_vertical_padding : 0;
  const std::uint8_t item_gap = view.skin.bubble ? view.skin.bubble->min_item_gap : 0;
  CandidateLayoutCache cache = prepare_candidate_layout(Language::Zh, layout_candidates, false, 18, false, true, 900.0F,
                                                        pack_layout_metrics(10, 8, vertical_padding, item_gap), store);
  view.text_layout = layout_candidate_text(cache, false, 0);
  return view;
}

void paint_warm(benchmark::State& state, Skin skin) {
  const CandidateView view = nine_chinese(skin);
  FontStore& store = warm_font_store();
  benchmark::DoNotOptimize(paint_candidate_window(view, store));  // warms the band caches
  for (auto _ : state) benchmark::DoNotOptimize(paint_candidate_window(view, store));
}

void BM_CandidateWindowPlainSkin(benchmark::State& state) { paint_warm(state, Skin::Paper); }
BENCHMARK(BM_CandidateWindowPlainSkin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CandidateWindowBackdropSkin(benchmark::State& state) { paint_warm(state, Skin::Grassland); }
BENCHMARK(BM_CandidateWindowBackdropSkin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CandidateWindowBubbleSkin(benchmark::State& state) { paint_warm(state, Skin::BerryBubble); }
BENCHMARK(BM_CandidateWindowBubbleSkin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every paint renders its backdrop band afresh.
void BM_CandidateWindowBackdropColdBand(benchmark::State& state) {
  const CandidateView view = nine_chinese(Skin::Grassland);
  FontStore& store = warm_font_store();
  for (auto _ : state) {
    state.PauseTiming();
    clear_band_caches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(paint_candidate_window(view, store));
  }
}
BENCHMARK(BM_CandidateWindowBackdropColdBand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
