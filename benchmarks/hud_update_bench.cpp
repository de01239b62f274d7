// SPDX-License-Identifier: Apache-2.0
// One animation frame of the voice HUD window at 144 DPI: recording changing to finishing, so the
// frame paints both pills, cross-fades them and presents the result to the headless window
// system. It runs on the 16 ms timer and must take at most 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_objects.h"
#include "ui/hud_window.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

HudStatus voice(std::uint8_t kind) {
  HudStatus status;
  status.kind = kind;
  status.session = 7;
  status.utterance = 3;
  status.levels = {0.1F, 0.35F, 0.8F, 0.55F, 0.2F, 0.9F, 0.4F};
  return status;
}

void BM_HudCrossfadeFrame144(benchmark::State& run) {
  register_system_controls();
  (void)register_class(WindowClass{"HudUpdateBenchHost", {}, 0});
  CreateWindowParams params;
  params.ex_style = kWsExNoActivate | kWsExLayered | kWsExToolWindow | kWsExTopmost;
  params.class_name = "HudUpdateBenchHost";
  params.style = kWsPopup;
  const WindowHandle host = *create_window_ex(params);
  UiState state;
  state.host = host;
  state.ui = std::make_shared<UiHandle>();
  static NullLogSink log;
  state.fonts = std::make_unique<FontStore>(testdata::build_installation_fonts_dir(), std::nullopt, log);
  use_manual_window_clock(5000);
  const HudAnchor anchor{400, 300, 30, 144};
  const HudStatus recording = voice(kHudRecordingKind);
  const HudStatus finishing = voice(kHudFinishingKind);
  bool finishing_now = false;
  for (auto _ : run) {
    // Every frame starts a change, so every frame is a cross-fade frame 29 ms in.
    run.PauseTiming();
    (void)update_hud(state, finishing_now ? recording : finishing, anchor, false);
    finishing_now = !finishing_now;
    advance_window_clock(29);
    run.ResumeTiming();
    benchmark::DoNotOptimize(update_hud(state, finishing_now ? finishing : recording, anchor, false));
  }
  use_steady_window_clock();
  (void)destroy_window(host);
}
BENCHMARK(BM_HudCrossfadeFrame144)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
