// SPDX-License-Identifier: Apache-2.0
// The translate page's thumbnail of a 12-megapixel picture (4000 × 3000, a phone photo's size):
// decoded and reduced to 320 × 240 once per picked, pasted or captured image and per document
// page (≤ 60 ms on one core). A photo-like picture (smooth gradients with fine grain, which PNG
// compresses as it does a photo), stored as RGB as photos are and as RGBA, and as a JPEG; a
// document-like one (black strokes on white, as a scanned page or a screenshot of text is); and
// pure noise (incompressible: the decoder's worst case). The photo's decode alone into a
// full-size picture, without the reduction, shows how much of the time the whole-picture PNG
// reader takes.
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

// Lines of 'words' on a white page: each letter a few black strokes 3 pixels thick with grey
// edges, as a scanner or a font's smoothing leaves them.
testdata::RgbaImage document_like() {
  testdata::RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4, 255)};
  std::uint32_t draw = 2024;
  const auto next = [&draw](std::uint32_t below) {
    draw = draw * 1664525U + 1013904223U;
    return (draw >> 8) % below;
  };
  const auto ink = [&image](std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
    for (std::uint32_t y = y0; y < y0 + h && y < kHeight; ++y) {
      for (std::uint32_t x = x0; x < x0 + w && x < kWidth; ++x) {
        const bool edge = x == x0 || y == y0 || x + 1 == x0 + w || y + 1 == y0 + h;
        std::uint8_t* p = &image.rgba[(std::size_t{y} * kWidth + x) * 4];
        const std::uint8_t level = std::min<std::uint8_t>(p[0], edge ? 128 : 0);
        p[0] = p[1] = p[2] = level;
      }
    }
  };
  for (std::uint32_t line = 150; line + 40 < kHeight - 150; line += 56) {
    for (std::uint32_t x = 200; x + 40 < kWidth - 200;) {
      const std::uint32_t letters = 2 + next(8);
      for (std::uint32_t l = 0; l < letters && x + 40 < kWidth - 200; ++l, x += 24) {
        ink(x + next(6), line, 5, 36);                        // a stem
        ink(x, line + 8 + next(20), 20, 5);                   // a bar
        if (next(2) == 0) ink(x + 14 + next(4), line + 10, 5, 26);  // a second stem
      }
      x += 24;  // the space between words
    }
  }
  return image;
}

testdata::RgbaImage noise() { return testdata::noise_image(kWidth, kHeight); }

using Bytes = std::vector<std::uint8_t>;

void run_preview(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    std::shared_ptr<const Pixmap> thumbnail = settings_control::decode_preview_image(file);
    if (!thumbnail || thumbnail->width() != 320 || thumbnail->height() != 240) state.SkipWithError("no 320 × 240 thumbnail");
    benchmark::DoNotOptimize(thumbnail.get());
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

const Bytes& photo_rgba_png() {
  static const Bytes png = testdata::png_file(photo_like());
  return png;
}

void BM_PreviewOfPhotoLikeRgbPng(benchmark::State& state) {
  static const Bytes png = testdata::png_file_as(photo_like(), {testdata::PngColour::rgb, false});
  run_preview(state, png);
}

void BM_PreviewOfPhotoLikeRgbaPng(benchmark::State& state) { run_preview(state, photo_rgba_png()); }

void BM_PreviewOfPhotoLikeJpeg(benchmark::State& state) {
  static const Bytes jpeg = testdata::jpeg_file(photo_like());
  run_preview(state, jpeg);
}

void BM_PreviewOfDocumentLikePng(benchmark::State& state) {
  static const Bytes png = testdata::png_file_as(document_like(), {testdata::PngColour::rgb, false});
  run_preview(state, png);
}

void BM_PreviewOfNoisePng(benchmark::State& state) {
  static const Bytes png = testdata::png_file(noise());
  run_preview(state, png);
}

void BM_DecodeOnlyOfPhotoLikePng(benchmark::State& state) {
  for (auto _ : state) {
    Result<Pixmap> picture = decode_png(photo_rgba_png());
    if (!picture) {
      state.SkipWithError("undecodable");
      break;
    }
    benchmark::DoNotOptimize(picture->words().data());
  }
}

#define TAVN_PREVIEW_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
TAVN_PREVIEW_BENCHMARK(BM_PreviewOfPhotoLikeRgbPng);
TAVN_PREVIEW_BENCHMARK(BM_PreviewOfPhotoLikeRgbaPng);
TAVN_PREVIEW_BENCHMARK(BM_PreviewOfPhotoLikeJpeg);
TAVN_PREVIEW_BENCHMARK(BM_PreviewOfDocumentLikePng);
TAVN_PREVIEW_BENCHMARK(BM_PreviewOfNoisePng);
TAVN_PREVIEW_BENCHMARK(BM_DecodeOnlyOfPhotoLikePng);

}  // namespace
}  // namespace tavn
