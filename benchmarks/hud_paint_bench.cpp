// SPDX-License-Identifier: Apache-2.0
// The voice HUD repainted while the user speaks: a recording frame with seven moving levels, at
// 96 and 144 DPI, light and dark (the HUD animates at 16 ms a frame; a frame must take at most
// 1 ms at 96 DPI and 2 ms at 144).
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/hud_painter.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

HudView recording(std::uint32_t dpi, bool dark) {
  HudView view;
  view.mode = HudMode::Recording;
  view.dpi = dpi;
  view.dark = dark;
  view.levels = {0.1F, 0.35F, 0.8F, 0.55F, 0.2F, 0.9F, 0.4F};
  view.surface = dark ? Color{0.16F, 0.16F, 0.18F, 1.0F} : Color{1.0F, 1.0F, 1.0F, 1.0F};
  view.text_colour = dark ? Color{0.95F, 0.95F, 0.96F, 1.0F} : Color{0.1F, 0.1F, 0.12F, 1.0F};
  view.accent = {0.84F, 0.16F, 0.2F, 1.0F};
  view.on_accent = {1.0F, 1.0F, 1.0F, 1.0F};
  return view;
}

void paint_recording(benchmark::State& state, std::uint32_t dpi, bool dark) {
  HudView view = recording(dpi, dark);
  FontStore& store = warm_font_store();
  benchmark::DoNotOptimize(paint_hud(view, store));  // the label's glyphs shaped and cached once
  std::size_t frame = 0;
  for (auto _ : state) {
    // The levels move every frame, as the microphone's do.
    view.levels[frame % view.levels.size()] = static_cast<float>(frame % 10) / 10.0F;
    ++frame;
    benchmark::DoNotOptimize(paint_hud(view, store));
  }
}

void BM_HudRecording96(benchmark::State& state) { paint_recording(state, 96, false); }
BENCHMARK(BM_HudRecording96)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HudRecording144Dark(benchmark::State& state) { paint_recording(state, 144, true); }
BENCHMARK(BM_HudRecording144Dark)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
