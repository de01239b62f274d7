// The translate page's thumbnail of a 12-megapixel picture (4000 × 3000, a phone photo's size):
// decoded and reduced to 320 × 240 once per picked, pasted or captured image and per document
// page (≤ 60 ms on one core). A photo-like picture (smooth gradients with fine grain, which PNG
// compresses as it does a photo) and pure noise (incompressible: the decoder's worst case). The
// photo's decode alone, without the reduction, shows how much of the time is the PNG reader's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "control/preview_image.h"
#include "gfx/png.h"
#include "image_writer/image_writer.h"

namespace tavn {
namespace {

constexpr std::uint32_t kWidth = 4000;
constexpr std::uint32_t kHeight = 3000;

testdata::RgbaImage photo_like() {
  testdata::RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4)};
  std::uint32_t grain = 12345;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      grain = grain * 1664525U + 1013904223U;
      const int noise = static_cast<int>((grain >> 28) & 7U) - 3;
      std::uint8_t* p = &image.rgba[(std::size_t{y} * kWidth + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(x * 255 / kWidth) + noise, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(y * 255 / kHeight) + noise, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(static_cast<int>((x + y) * 255 / (kWidth + kHeight)) + noise, 0, 255));
      p[3] = 255;
    }
  }
  return image;
}

void run_preview(benchmark::State& state, const std::vector<std::uint8_t>& png) {
  for (auto _ : state) {
    std::shared_ptr<const Pixmap> thumbnail = settings_control::decode_preview_image(png);
    if (!thumbnail || thumbnail->width() != 320 || thumbnail->height() != 240) state.SkipWithError("no 320 × 240 thumbnail");
    benchmark::DoNotOptimize(thumbnail.get());
  }
  state.counters["png_bytes"] = static_cast<double>(png.size());
}

const std::vector<std::uint8_t>& photo_png() {
  static const std::vector<std::uint8_t> png = testdata::png_file(photo_like());
  return png;
}

void BM_PreviewOfPhotoLikePng(benchmark::State& state) { run_preview(state, photo_png()); }
BENCHMARK(BM_PreviewOfPhotoLikePng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeOnlyOfPhotoLikePng(benchmark::State& state) {
  for (auto _ : state) {
    Result<Pixmap> picture = decode_png(photo_png());
    if (!picture) {
      state.SkipWithError("undecodable");
      break;
    }
    benchmark::DoNotOptimize(picture->words().data());
  }
}
BENCHMARK(BM_DecodeOnlyOfPhotoLikePng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PreviewOfNoisePng(benchmark::State& state) {
  static const std::vector<std::uint8_t> png = testdata::png_file(testdata::noise_image(kWidth, kHeight));
  run_preview(state, png);
}
BENCHMARK(BM_PreviewOfNoisePng)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavn
