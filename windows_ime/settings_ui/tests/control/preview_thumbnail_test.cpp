// SPDX-License-Identifier: Apache-2.0
// The translate page's thumbnail against an area average worked out here independently: every
// PNG layout, JPEG's scaled decoding and BMP give it; fine stripes reduce to their average rather
// than to stripes; damaged image data gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "control/preview_image.h"
#include "control/preview_png_direct.h"
#include "control/preview_reducer.h"
#include "image_writer/image_writer.h"

namespace tavn::settings_control {
namespace {

using testdata::PngColour;
using testdata::PngLayout;
using testdata::RgbaImage;

// The share of source pixel i (of n) inside thumbnail pixel t (of m), in source pixels.
double overlap(std::uint32_t i, std::uint32_t t, std::uint32_t n, std::uint32_t m) {
  const double step = static_cast<double>(n) / m;
  const double low = std::max<double>(i, t * step);
  const double high = std::min<double>(i + 1.0, (t + 1) * step);
  return std::max(0.0, high - low);
}

// Premultiplied area average of each thumbnail pixel, in 0..255 (not rounded).
std::vector<double> reference_average(const RgbaImage& image, PictureSize size) {
  std::vector<double> out(std::size_t{size.width} * size.height * 4, 0.0);
  const double area = (static_cast<double>(image.width) / size.width) * (static_cast<double>(image.height) / size.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint32_t ty = static_cast<std::uint32_t>(static_cast<std::uint64_t>(y) * size.height / image.height);
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t tx = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) * size.width / image.width);
      const std::uint8_t* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
      const double a = p[3] / 255.0;
      const double premultiplied[4] = {p[0] * a, p[1] * a, p[2] * a, static_cast<double>(p[3])};
      // A source pixel reaches at most the next thumbnail pixel on each side.
      for (std::uint32_t dy = 0; dy < 2 && ty + dy < size.height; ++dy) {
        const double wy = overlap(y, ty + dy, image.height, size.height);
        for (std::uint32_t dx = 0; dx < 2 && tx + dx < size.width; ++dx) {
          const double w = wy * overlap(x, tx + dx, image.width, size.width) / area;
          double* o = &out[((std::size_t{ty} + dy) * size.width + tx + dx) * 4];
          for (int c = 0; c < 4; ++c) o[c] += w * premultiplied[c];
        }
      }
    }
  }
  return out;
}

// The largest difference between the thumbnail and the reference, over every channel.
double largest_difference(const Pixmap& thumbnail, const std::vector<double>& reference) {
  double largest = 0.0;
  for (std::uint32_t y = 0; y < thumbnail.height(); ++y) {
    for (std::uint32_t x = 0; x < thumbnail.width(); ++x) {
      const Rgba8 p = thumbnail.pixel(x, y);
      const double* r = &reference[(std::size_t{y} * thumbnail.width() + x) * 4];
      const double got[4] = {double(p.r), double(p.g), double(p.b), double(p.a)};
      for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(got[c] - r[c]));
    }
  }
  return largest;
}

// Blocks of a few colours, some translucent, on a grid that does not line up with the
// thumbnail's pixels: few enough colours for a palette, edges enough to show wrong weights.
RgbaImage blocks(std::uint32_t width, std::uint32_t height) {
  static constexpr std::uint8_t kColours[][4] = {
      {250, 20, 10, 255}, {10, 200, 40, 255}, {30, 60, 240, 128}, {255, 255, 255, 255}, {0, 0, 0, 0}, {120, 90, 0, 40}};
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* colour = kColours[(x / 7 + 2 * (y / 5)) % 6];
      std::copy(colour, colour + 4, &image.rgba[(std::size_t{y} * width + x) * 4]);
    }
  }
  return image;
}

// The picture as a layout stores it: gray keeps red, no alpha means opaque.
RgbaImage as_stored(RgbaImage image, PngColour colour) {
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    std::uint8_t* p = &image.rgba[i];
    if (colour == PngColour::gray || colour == PngColour::gray_alpha) p[1] = p[2] = p[0];
    if (colour == PngColour::gray || colour == PngColour::rgb) p[3] = 255;
  }
  return image;
}

TEST(PreviewThumbnail, EveryPngLayoutGivesTheAreaAverageOfItsPixels) {
  const RgbaImage picture = blocks(1000, 613);
  const PictureSize size = preview_size(picture.width, picture.height);
  const struct {
    const char* what;
    PngLayout layout;
  } cases[] = {
      {"RGB", {PngColour::rgb, false}},
      {"RGBA", {PngColour::rgba, false}},
      {"gray", {PngColour::gray, false}},
      {"gray and alpha", {PngColour::gray_alpha, false}},
      {"palette with transparency", {PngColour::palette, false}},
      {"interlaced RGBA", {PngColour::rgba, true}},
      {"interlaced palette", {PngColour::palette, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<const Pixmap> thumbnail = decode_preview_image(testdata::png_file_as(picture, c.layout));
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(PictureSize(thumbnail->width(), thumbnail->height()), size);
    EXPECT_LE(largest_difference(*thumbnail, reference_average(as_stored(picture, c.layout.colour), size)), 1.0);
  }
  SCOPED_TRACE("16 bits a sample");
  const std::shared_ptr<const Pixmap> wide = decode_preview_image(testdata::png16_file(picture));
  ASSERT_NE(wide, nullptr);
  EXPECT_LE(largest_difference(*wide, reference_average(picture, size)), 1.0);
}

// The direct reader takes every layout it is for by itself (libpng would otherwise cover for it
// unseen) and leaves the rest, interlaced and 16-bit files, to libpng.
TEST(PreviewThumbnail, TheDirectReaderTakesTheCommonLayoutsAndLeavesTheRest) {
  const RgbaImage picture = blocks(700, 501);
  const PictureSize size = preview_size(picture.width, picture.height);
  const PngColour taken[] = {PngColour::rgb, PngColour::rgba, PngColour::gray, PngColour::gray_alpha, PngColour::palette};
  for (const PngColour colour : taken) {
    SCOPED_TRACE(static_cast<int>(colour));
    const std::optional<Pixmap> thumbnail = direct_png_thumbnail(testdata::png_file_as(picture, {colour, false}));
    ASSERT_TRUE(thumbnail.has_value());
    EXPECT_LE(largest_difference(*thumbnail, reference_average(as_stored(picture, colour), size)), 1.0);
  }
  EXPECT_FALSE(direct_png_thumbnail(testdata::png_file_as(picture, {PngColour::rgba, true})).has_value());
  EXPECT_FALSE(direct_png_thumbnail(testdata::png16_file(picture)).has_value());
}

// Stripes one pixel wide, across and down, at reductions that are and are not whole: sampling
// instead of averaging would keep them black and white.
TEST(PreviewThumbnail, FineStripesAreAveragedNotAliased) {
  const struct {
    std::uint32_t width, height;
    bool across;
  } cases[] = {{4000, 3000, true}, {4000, 3000, false}, {1000, 750, true}, {777, 500, false}, {640, 480, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "×" + std::to_string(c.height) + (c.across ? " across" : " down"));
    RgbaImage stripes{c.width, c.height, std::vector<std::uint8_t>(std::size_t{c.width} * c.height * 4, 255)};
    for (std::uint32_t y = 0; y < c.height; ++y) {
      for (std::uint32_t x = 0; x < c.width; ++x) {
        if ((c.across ? x : y) % 2 == 1) std::fill_n(&stripes.rgba[(std::size_t{y} * c.width + x) * 4], 3, 0);
      }
    }
    const PictureSize size = preview_size(c.width, c.height);
    const std::shared_ptr<const Pixmap> thumbnail =
        decode_preview_image(testdata::png_file_as(stripes, {PngColour::rgb, false}));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_LE(largest_difference(*thumbnail, reference_average(stripes, size)), 1.0);
  }
}

TEST(PreviewThumbnail, JpegAndBmpGiveTheAreaAverageToo) {
  // Smooth, so that the JPEG's loss stays small; its scaled decoding must still cover the picture.
  RgbaImage picture{3001, 1999, std::vector<std::uint8_t>(std::size_t{3001} * 1999 * 4, 255)};
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      std::uint8_t* p = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / picture.width), p[1] = static_cast<std::uint8_t>(y * 255 / picture.height);
      p[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 150.0) * std::cos(y / 110.0));
    }
  }
  const PictureSize size = preview_size(picture.width, picture.height);
  const std::vector<double> reference = reference_average(picture, size);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    double tolerance;
  } cases[] = {{"jpeg", testdata::jpeg_file(picture, {}, 95), 4.0}, {"bmp", testdata::bmp_file(picture), 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<const Pixmap> thumbnail = decode_preview_image(c.bytes);
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_EQ(PictureSize(thumbnail->width(), thumbnail->height()), size);
    EXPECT_LE(largest_difference(*thumbnail, reference), c.tolerance);
  }
}

// The offset just past the chunk header of the first chunk of this type.
std::size_t chunk_data(const std::vector<std::uint8_t>& png, const char* type) {
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at + 4))) return at + 8;
    at += 12 + length;
  }
  ADD_FAILURE() << "no " << type;
  return png.size();
}

TEST(PreviewThumbnail, DamagedImageDataGivesNone) {
  const RgbaImage picture = blocks(900, 700);
  const struct {
    const char* what;
    PngLayout layout;
  } layouts[] = {{"RGB", {PngColour::rgb, false}}, {"palette", {PngColour::palette, false}},
                 {"interlaced", {PngColour::rgba, true}}};
  for (const auto& l : layouts) {
    const std::vector<std::uint8_t> png = testdata::png_file_as(picture, l.layout);
    const std::size_t idat = chunk_data(png, "IDAT");
    const std::size_t iend = chunk_data(png, "IEND") - 8;
    std::vector<std::uint8_t> flipped = png;
    flipped[idat + 100] ^= 0x40;
    // The data intact, its checksum not: libpng refuses a critical chunk's bad checksum.
    std::vector<std::uint8_t> bad_checksum = png;
    const std::size_t idat_length = (std::size_t{png[idat - 8]} << 24) | (png[idat - 7] << 16) | (png[idat - 6] << 8) | png[idat - 5];
    bad_checksum[idat + idat_length] ^= 0x01;
    const struct {
      const char* what;
      std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut inside the image data", std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat + 200))},
        {"cut before the end chunk", std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(iend))},
        {"a changed byte in the image data", flipped},
        {"a wrong checksum on the image data", bad_checksum},
    };
    ASSERT_NE(decode_preview_image(png), nullptr) << l.what;
    for (const auto& c : cases) {
      EXPECT_EQ(decode_preview_image(c.bytes), nullptr) << l.what << ": " << c.what;
      EXPECT_FALSE(direct_png_thumbnail(c.bytes).has_value()) << l.what << ": " << c.what;
    }
  }
}

TEST(PreviewReducer, RefusesToEnlargeAndGivesNothingBeforeTheLastRow) {
  EXPECT_FALSE(PreviewReducer::create({10, 10}, {11, 10}).has_value());
  EXPECT_FALSE(PreviewReducer::create({10, 10}, {10, 0}).has_value());
  std::optional<PreviewReducer> reducer = PreviewReducer::create({10, 10}, {3, 3});
  ASSERT_TRUE(reducer.has_value());
  const std::vector<std::uint8_t> row(40, 200);
  for (int y = 0; y < 9; ++y) reducer->add_row(row.data());
  EXPECT_FALSE(std::move(*reducer).finish().has_value());
}

}  // namespace
}  // namespace tavn::settings_control
