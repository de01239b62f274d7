// An 8-megapixel photograph's page: the JPEG decoded, brought to sRGB, laid on white and written
// as the page PNG, as one render of an image file does (the inspect's probe excluded).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench_percentiles.h"
#include "decode/source_document.h"
#include "image_writer/image_writer.h"

namespace tavn {
namespace {

// 3264 × 2448: smooth shading with fine grain, which a camera's JPEG looks like to the encoders.
testdata::RgbaImage photograph() {
  testdata::RgbaImage image = testdata::noise_image(3264, 2448, 7);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
      const double shade = 0.5 + 0.5 * std::sin(x / 180.0) * std::cos(y / 130.0);
      p[0] = static_cast<std::uint8_t>(shade * 200 + p[0] % 24);
      p[1] = static_cast<std::uint8_t>((1 - shade) * 180 + p[1] % 24);
      p[2] = static_cast<std::uint8_t>(x * 200 / image.width + p[2] % 24);
    }
  }
  return image;
}

void BM_JpegPageRender(benchmark::State& state) {
  const auto document = decode::probe_image(testdata::jpeg_file(photograph(), {}, 90));
  if (!document) {
    state.SkipWithError(document.error().c_str());
    return;
  }
  std::vector<double> micros;
  std::size_t png_bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto png = decode::render_image_page(*document);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!png) {
      state.SkipWithError(png.error().c_str());
      return;
    }
    png_bytes = png->size();
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_bytes"] = static_cast<double>(png_bytes);
  report_percentiles(state, micros);
}
BENCHMARK(BM_JpegPageRender)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
}  // namespace tavn
