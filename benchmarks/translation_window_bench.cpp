// SPDX-License-Identifier: Apache-2.0
// A keystroke in the translation window at 144 DPI: the input's EN_CHANGE through the window's
// procedure to on_input_changed, once where the clear button comes or goes (a relayout each
// time) and once where the input only grows. The window is the real one, opened for the user
// alone, on a 144 DPI monitor, its text drawn through FreeType; nothing is sent, the debounce
// timer never fires.
#include <benchmark/benchmark.h>

#include "translation_window_bench_fixture.h"

namespace tavn {
namespace {

void BM_KeystrokeThatShowsOrHidesTheClearButton(benchmark::State& bench) {
  BenchTranslationWindow window;
  if (!window.state || window.state->dpi != 144) {
    bench.SkipWithError("the window did not open at 144 DPI");
    return;
  }
  bool empty = true;
  for (auto _ : bench) {
    (void)set_edit_text(window.state->input, empty ? u"a" : u"");
    empty = !empty;
  }
}
BENCHMARK(BM_KeystrokeThatShowsOrHidesTheClearButton)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_KeystrokeIntoAGrowingInput(benchmark::State& bench) {
  BenchTranslationWindow window;
  if (!window.state || window.state->dpi != 144) {
    bench.SkipWithError("the window did not open at 144 DPI");
    return;
  }
  std::u16string typed = u"Where is the station";
  (void)set_edit_text(window.state->input, typed);
  for (auto _ : bench) {
    if (typed.size() > 400) typed.resize(20);
    typed += u'x';
    (void)set_edit_text(window.state->input, typed);
  }
}
BENCHMARK(BM_KeystrokeIntoAGrowingInput)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
