// SPDX-License-Identifier: Apache-2.0
// The inline calculator on the key path: every typed character asks it about the recent text
// (at most 256 characters before the caret) with that character appended.
#include <benchmark/benchmark.h>

#include <string>

#include "inline_calc/inline_calc.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Chinese prose of 256 characters whose end is the given tail.
std::string recent_text(const std::string& tail) {
  std::string text;
  const std::size_t prose = 256 - count_chars(tail);
  for (std::size_t i = 0; i < prose; ++i) text += (i % 7 == 6) ? "，" : "价";
  return text + tail;
}

void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(inline_calc(text));
  state.SetLabel(inline_calc(text) ? inline_calc(text)->result : "none");
}

// A short sum after prose, as typed most of the time.
void BM_InlineCalcProseThenSum(benchmark::State& state) { run(state, recent_text("12.5*3+(4-1)/7=")); }
BENCHMARK(BM_InlineCalcProseThenSum);

// Prose only: the scan stops at the first character.
void BM_InlineCalcProseOnly(benchmark::State& state) { run(state, recent_text("")); }
BENCHMARK(BM_InlineCalcProseOnly);

// The longest expression the calculator takes: all 256 characters, with divisions and percent.
void BM_InlineCalcWholeText(benchmark::State& state) {
  std::string text = "1";
  for (int i = 0; text.size() < 250; ++i) text += (i % 3 == 0) ? "÷7" : (i % 3 == 1) ? "+3.25" : "×1.5%";
  run(state, recent_text(text));
}
BENCHMARK(BM_InlineCalcWholeText);

// Full-width digits and signs throughout.
void BM_InlineCalcFullWidth(benchmark::State& state) {
  std::string text = "１";
  while (count_chars(text) < 250) text += "＋２３．５／７";
  run(state, recent_text(text));
}
BENCHMARK(BM_InlineCalcFullWidth);

}  // namespace
}  // namespace tavn
