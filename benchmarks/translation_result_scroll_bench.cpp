// SPDX-License-Identifier: Apache-2.0
// One wheel notch on the translation window's result view at 144 DPI: a 2000-character Chinese
// result scrolled by the view's procedure and the view painted again into its frame, as the
// screen shows it. It must take at most 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "translation_window_bench_fixture.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

std::string long_result() {
  const std::u8string sentence = u8"早上好！会议十点改到二楼举行，请大家准时参加。";  // 23 characters
  std::string text;
  for (int i = 0; i < 86; ++i) text += std::string(sentence.begin(), sentence.end());
  const std::u8string tail = u8"会议十点改到二楼举行请大家准时参加早上好结束";  // 22: 2000 in all
  return text + std::string(tail.begin(), tail.end());
}

void BM_WheelNotchOnTheResultView(benchmark::State& bench) {
  BenchTranslationWindow window;
  if (!window.state || window.state->dpi != 144) {
    bench.SkipWithError("the window did not open at 144 DPI");
    return;
  }
  TranslationWindowState& state = *window.state;
  state.target_choice = 0;
  set_window_text_utf8(state.result_view, long_result());
  (void)process_queued_messages();
  if (state.result_scroll_max_y < 200.0F) {
    bench.SkipWithError("the result does not overflow the view");
    return;
  }
  const std::uint64_t frames = window_frame_count(state.result_view);
  bool down = true;
  for (auto _ : bench) {
    // Down and up in turn, so that every notch moves the text.
    const std::uintptr_t delta = static_cast<std::uint16_t>(down ? -120 : 120);
    (void)send_message(state.result_view, kWmMouseWheel, delta << 16, 0);
    (void)process_queued_messages();
    down = !down;
  }
  if (window_frame_count(state.result_view) < frames + bench.iterations()) {
    bench.SkipWithError("a notch did not repaint the view");
  }
}
BENCHMARK(BM_WheelNotchOnTheResultView)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
