// SPDX-License-Identifier: Apache-2.0
// An 8-megapixel photograph's page: the JPEG decoded, brought to sRGB, laid on white and written
// as the page PNG, as one render of an image file does (the inspect's probe excluded). Two
// photographs: a printed page taken with a phone, what recognition is mostly given, and a
// full-colour scene with heavy grain, the slowest kind of page for deflate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_percentiles.h"
#include "decode/source_document.h"
#include "image_writer/image_writer.h"

namespace tavn {
namespace {

constexpr std::uint32_t kLongSide = 3264, kShortSide = 2448;

std::uint8_t clamp_byte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// A portrait photograph of a printed page: paper under uneven light, lines of dark strokes in
// glyph-sized cells with word gaps and margins, and a camera's fine luminance noise.
testdata::RgbaImage photographed_page() {
  testdata::RgbaImage image{kShortSide, kLongSide, std::vector<std::uint8_t>(std::size_t{kShortSide} * kLongSide * 4)};
  std::vector<std::uint8_t> ink(std::size_t{kShortSide} * kLongSide, 0);
  std::mt19937 random(11);
  constexpr std::uint32_t kMargin = 260, kLinePitch = 64, kCell = 34, kStroke = 4;
  for (std::uint32_t top = kMargin; top + kLinePitch < kLongSide - kMargin; top += kLinePitch) {
    for (std::uint32_t left = kMargin; left + kCell < kShortSide - kMargin; left += kCell) {
      if (random() % 6 == 0) continue;  // a gap between words
      for (std::uint32_t stroke = 0, strokes = 2 + random() % 3; stroke < strokes; ++stroke) {
        const bool upright = random() % 2 == 0;
        const std::uint32_t x0 = left + random() % (kCell - 8), y0 = top + random() % 24;
        const std::uint32_t w = upright ? kStroke : 8 + random() % 20, h = upright ? 12 + random() % 26 : kStroke;
        for (std::uint32_t y = y0; y < y0 + h; ++y) {
          for (std::uint32_t x = x0; x < std::min(x0 + w, left + kCell - 2); ++x) ink[std::size_t{y} * kShortSide + x] = 1;
        }
      }
    }
  }
  std::normal_distribution<double> grain(0.0, 2.5);
  for (std::uint32_t y = 0; y < kLongSide; ++y) {
    for (std::uint32_t x = 0; x < kShortSide; ++x) {
      const double dx = (x - kShortSide / 2.0) / kShortSide, dy = (y - kLongSide / 2.0) / kLongSide;
      const double light = 1.0 - 0.55 * (dx * dx + dy * dy) + 0.04 * dx;
      const double noise = grain(random);
      const bool inked = ink[std::size_t{y} * kShortSide + x] != 0;
      std::uint8_t* p = &image.rgba[(std::size_t{y} * kShortSide + x) * 4];
      p[0] = clamp_byte((inked ? 46 : 236) * light + noise);
      p[1] = clamp_byte((inked ? 44 : 229) * light + noise);
      p[2] = clamp_byte((inked ? 48 : 214) * light + noise);
      p[3] = 255;
    }
  }
  return image;
}

// A landscape scene: smooth shading in three colours, each sample with its own grain of up to 24 levels.
testdata::RgbaImage grained_colour_photograph() {
  testdata::RgbaImage image = testdata::noise_image(kLongSide, kShortSide, 7);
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

template <typename Photograph>
void BM_JpegPageRender(benchmark::State& state, Photograph photograph) {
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
  state.counters["jpeg_bytes"] = static_cast<double>(document->bytes.size());
  state.counters["png_bytes"] = static_cast<double>(png_bytes);
  report_percentiles(state, micros);
}
BENCHMARK_CAPTURE(BM_JpegPageRender, photographed_page, photographed_page)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK_CAPTURE(BM_JpegPageRender, grained_colour_photograph, grained_colour_photograph)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
}  // namespace tavn
