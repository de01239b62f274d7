// SPDX-License-Identifier: Apache-2.0
// Drawing what a candidate window shows on every key: nine candidates of four Chinese characters,
// a colour emoji with a gradient, and the shadowed card under a popup.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/font_chain.h"
#include "gfx/glyph_raster.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// One store serves every call, so the fonts directory is set up once. The log is declared first
// because the store is constructed with it, and statics are destroyed in reverse order, so the log
// outlives the store.
FontStore& fresh_machine_store() {
  static NullLogSink log;
  static FontStore store(testdata::build_installation_fonts_dir(), std::nullopt, log);
  return store;
}

void BM_NineCandidatesOfFourChineseCharacters(benchmark::State& state) {
  FontStore& store = fresh_machine_store();
  const std::vector<std::string> candidates = {
      "\u4F60\u597D\u4E16\u754C", "\u8F93\u5165\u65B9\u6CD5", "\u4E2D\u6587\u5B57\u7B26", "\u5019\u9009\u8BCD\u8BED",
      "\u6C49\u5B57\u62FC\u97F3", "\u8499\u53E4\u6587\u5B57", "\u85CF\u6587\u8F93\u5165", "\u7EF4\u543E\u5C14\u8BED",
      "\u54C8\u8428\u514B\u8BED"};
  // Created once and never cleared, so each iteration draws over the pixels of the last and
  // neither allocation nor clearing is timed.
  Pixmap canvas = *Pixmap::create(900, 40);
  const Color colour{0.1F, 0.1F, 0.1F, 1.0F};
  for (auto _ : state) {
    float x = 4;
    for (const std::string& text : candidates) {
      // The returned width moves x on, with a gap of 12 before the next candidate. x starts again
      // at 4 in every iteration, so the row always lands in the same place.
      x += draw_text_run(canvas, store, Language::Zh, text, x, 28, 18, colour, false, 0) + 12;
    }
    benchmark::DoNotOptimize(canvas.words().data());
  }
}
BENCHMARK(BM_NineCandidatesOfFourChineseCharacters)->Unit(benchmark::kMicrosecond);

void BM_ColourGradientEmoji(benchmark::State& state) {
  const std::string bytes = testdata::read_file(testdata::generated_font("fixture_colr.ttf"));
  // The chain receives only a raw pointer, so this owner has to live as long as the chain.
  // Declared before it, the face is destroyed after it.
  auto face = std::move(*parse_font_face(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  FontChain chain;
  chain.append(face.get());
  // The computed radial gradient: every pixel of the glyph's canvas is worked out.
  const ShapedText glyph = shape_text(chain, "\uE006", 24, false);
  Pixmap canvas = *Pixmap::create(40, 40);
  for (auto _ : state) {
    // The glyph was shaped before the loop, so only rasterizing is measured.
    rasterize_glyph_run(canvas, glyph, 24, 4, 4, Color{0, 0, 0, 1}, 0, nullptr);
    benchmark::DoNotOptimize(canvas.words().data());
  }
}
BENCHMARK(BM_ColourGradientEmoji)->Unit(benchmark::kMicrosecond);

void BM_ShadowCard300By200(benchmark::State& state) {
  // The card of 300 by 200 at (10, 8) leaves 10 pixels free at the left and right, 8 above and 12
  // below for its shadow.
  Pixmap canvas = *Pixmap::create(320, 220);
  for (auto _ : state) {
    paint_shadow_card(canvas, 10, 8, 300, 200, 8, Color{1, 1, 1, 1}, Color{0.8F, 0.8F, 0.8F, 1}, false, 1);
    benchmark::DoNotOptimize(canvas.words().data());
  }
}
BENCHMARK(BM_ShadowCard300By200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
