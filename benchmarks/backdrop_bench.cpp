// SPDX-License-Identifier: Apache-2.0
// What a backdrop skin costs at every paint: a picture served from the sized cache, a status bar
// strip scaled from the cached full-size picture, and the skin's colours resolved anew.
#include <benchmark/benchmark.h>

#include "gfx/backdrop_images.h"
#include "gfx/backdrop_scaling.h"
#include "gfx/backdrop_vector.h"
#include "gfx/theme_palette.h"
#include "log/log_sink.h"

namespace tavn {
namespace {

void BM_SizedCacheHit(benchmark::State& state) {
  static NullLogSink log;
  static BackdropImages images(backdrop_catalog(), log);
  // A full cache, so that a hit is found behind the other entries.
  for (std::uint32_t width = 1; width <= kSizedBackdropEntries; ++width) images.render(Backdrop::Linen, width, 38, 0.5F, 0.5F);
  for (auto _ : state) {
    benchmark::DoNotOptimize(images.render(Backdrop::Linen, kSizedBackdropEntries, 38, 0.5F, 0.5F));
  }
}
BENCHMARK(BM_SizedCacheHit);

void BM_StatusBarStripFromTheFullPicture(benchmark::State& state) {
  const BackdropItem& aurora = *find_backdrop(backdrop_catalog(), "aurora");
  const Pixmap picture = *paint_vector_backdrop(aurora.id, *aurora.vector);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scale_backdrop(picture, {720, 38}, aurora.focus_x, aurora.strip_y));
  }
}
BENCHMARK(BM_StatusBarStripFromTheFullPicture)->Unit(benchmark::kMicrosecond);

void BM_ResolveSkinPalette(benchmark::State& state) {
  bool dark = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(resolve_skin_palette(Skin::Grassland, dark));
    dark = !dark;
  }
}
BENCHMARK(BM_ResolveSkinPalette);

}  // namespace
}  // namespace tavn
