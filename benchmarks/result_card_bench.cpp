// SPDX-License-Identifier: Apache-2.0
// A result card of twelve body lines painted as the candidate window paints it for a tool's
// result: wrapped, its background and highlight, every line shaped and drawn, at 96 and 144 DPI,
// in Chinese and in Uyghur (whose lines are measured once more to right-align them).
#include <benchmark/benchmark.h>

#include <string>

#include "render/result_card.h"
#include "warm_font_store.h"

namespace tavn {
namespace {

std::string twelve_lines(std::string_view line) {
  std::string body;
  for (int i = 0; i < 12; ++i) body.append(i > 0 ? "\n" : "").append(line);
  return body;
}

void paint_card(benchmark::State& state, std::string title, std::string_view line) {
  FontStore& store = warm_font_store();
  const ResultCard card{std::move(title), twelve_lines(line), "Enter 上屏 · Esc 关闭",
                        static_cast<std::uint32_t>(state.range(0)),
                        result_card_surface(resolve_skin_palette(Skin::Paper, false))};
  benchmark::DoNotOptimize(paint_result_card(card, store));  // warms the surface and glyph caches
  for (auto _ : state) benchmark::DoNotOptimize(paint_result_card(card, store));
}

void BM_ResultCardChinese(benchmark::State& state) {
  paint_card(state, "翻译", "今天的会议改到下午三点，请大家提前十分钟到会议室");
}
BENCHMARK(BM_ResultCardChinese)
    ->Arg(96)
    ->Arg(144)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ResultCardUyghur(benchmark::State& state) {
  paint_card(state, "تەرجىمە",
             "بۈگۈنكى يىغىن چۈشتىن كېيىن سائەت ئۈچكە يۆتكەلدى");
}
BENCHMARK(BM_ResultCardUyghur)
    ->Arg(96)
    ->Arg(144)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
