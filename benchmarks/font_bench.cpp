// SPDX-License-Identifier: Apache-2.0
// Measuring text runs for every candidate laid out and every label painted: the chain of a
// language is built afresh for each text, then its runs are shaped. On a fresh machine's fonts.
#include <benchmark/benchmark.h>

#include "font_fixture/font_fixture.h"
#include "gfx/font_chain.h"
#include "gfx/text_shaping.h"
#include "log/log_sink.h"

namespace tavn {
namespace {

FontStore& warm_store() {
  static NullLogSink log;
  static FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  static const bool warm = (text_advance(store, "warm \u4F60", 18.0F, 0), true);
  (void)warm;
  return store;
}

void BM_ZhChainFromWarmStore(benchmark::State& state) {
  FontStore& store = warm_store();
  for (auto _ : state) benchmark::DoNotOptimize(font_chain_for_script(store, Language::Zh, true));
}
BENCHMARK(BM_ZhChainFromWarmStore);

void BM_ZhInterfaceChainFromWarmStore(benchmark::State& state) {
  FontStore& store = warm_store();
  for (auto _ : state) benchmark::DoNotOptimize(ui_fonts_for(store, Language::Zh, 0));
}
BENCHMARK(BM_ZhInterfaceChainFromWarmStore);

void BM_TextAdvanceMixedScripts(benchmark::State& state) {
  FontStore& store = warm_store();
  for (auto _ : state) {
    benchmark::DoNotOptimize(text_advance(store, "\u4F60\u597D\u4E16\u754C abc \u0626\u06C7\u064A\u063A\u06C7\u0631", 18.0F, 0));
  }
}
BENCHMARK(BM_TextAdvanceMixedScripts)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
