// SPDX-License-Identifier: Apache-2.0
// The translation window laid out again, as on every text change, DPI change and status update:
// translate mode at 144 DPI with a three-line status, in Chinese. It must take at most 200 µs.
#include <benchmark/benchmark.h>

#include "gfx/translation_shell/translation_layout.h"
#include "translation_window_strings.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

void BM_TranslationLayout(benchmark::State& state) {
  const TranslationStrings strings = chinese_translation_strings();
  TranslationLayoutFlags flags;
  flags.has_target_session = true;
  flags.input_empty = false;
  FontStore& fonts = warm_font_store();
  if (translation_text_layout(strings, 0, 144, flags, fonts).status_lines.size() != 3) {
    state.SkipWithError("the status did not make three lines");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(translation_text_layout(strings, 0, 144, flags, fonts));
}
BENCHMARK(BM_TranslationLayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
