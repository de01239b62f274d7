// SPDX-License-Identifier: Apache-2.0
// The translate page's thumbnail: its size rule, each format a file may come in, and pictures that
// must give none (undecodable, or a header claiming more pixels than the limit).
#include "control/preview_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/png.h"
#include "image_writer/image_writer.h"

namespace tavn::settings_control {
namespace {

using testdata::RgbaImage;

TEST(PreviewSize, TheLongerSideIsBroughtTo320AndNothingIsEnlarged) {
  struct Case {
    std::uint32_t width, height;
    PictureSize expected;
  };
  const Case cases[] = {
      {4000, 1000, {320, 80}}, {100, 50, {100, 50}}, {1000, 1, {320, 1}}, {1, 1000, {1, 320}},
      {640, 480, {320, 240}},  {320, 320, {320, 320}}, {321, 100, {320, 100}}, {3, 2000, {1, 320}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preview_size(c.width, c.height), c.expected) << c.width << "×" << c.height;
  }
}

// Red on the left half, blue on the right: a probe on each side tells whether the picture was
// read and scaled the right way round.
RgbaImage halves(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t{y} * width + x) * 4];
      const bool left = x < width / 2;
      p[0] = left ? 255 : 0, p[1] = 0, p[2] = left ? 0 : 255, p[3] = 255;
    }
  }
  return image;
}

bool near(std::uint8_t value, std::uint8_t expected) { return value + 24 >= expected && value <= expected + 24; }

void expect_halves(const Pixmap& picture) {
  const std::uint32_t y = picture.height() / 2;
  const Rgba8 left = picture.pixel(picture.width() / 8, y);
  const Rgba8 right = picture.pixel(picture.width() - 1 - picture.width() / 8, y);
  EXPECT_TRUE(near(left.r, 255) && near(left.b, 0) && left.a == 255) << int(left.r) << "," << int(left.b);
  EXPECT_TRUE(near(right.r, 0) && near(right.b, 255) && right.a == 255) << int(right.r) << "," << int(right.b);
}

TEST(DecodePreviewImage, PngJpegAndBmpAreReadAndReducedToTheirThumbnail) {
  const RgbaImage wide = halves(4000, 1000);
  const struct {
    const char* format;
    std::vector<std::uint8_t> bytes;
  } files[] = {
      {"png", testdata::png_file(wide)},
      {"jpeg", testdata::jpeg_file(wide)},
      {"bmp", testdata::bmp_file(wide)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.format);
    const std::shared_ptr<const Pixmap> thumbnail = decode_preview_image(file.bytes);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width(), 320u);
    EXPECT_EQ(thumbnail->height(), 80u);
    expect_halves(*thumbnail);
  }
  // A small picture keeps its size and its pixels.
  const RgbaImage small = halves(100, 50);
  const std::shared_ptr<const Pixmap> kept = decode_preview_image(testdata::png_file(small));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, *decode_png(testdata::png_file(small)));
}

TEST(DecodePreviewImage, AOnePixelHighStripKeepsItsColoursAndOnePixel) {
  const std::shared_ptr<const Pixmap> strip = decode_preview_image(testdata::png_file(halves(1000, 1)));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->width(), 320u);
  EXPECT_EQ(strip->height(), 1u);
  expect_halves(*strip);
}

// A picture longer than the scaler takes on one side is still reduced.
TEST(DecodePreviewImage, APictureWiderThanTheScalerTakesIsReducedAllTheSame) {
  const std::shared_ptr<const Pixmap> strip = decode_preview_image(testdata::png_file(halves(40000, 2)));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->width(), 320u);
  EXPECT_EQ(strip->height(), 1u);
  expect_halves(*strip);
}

// Translucent pixels come out premultiplied, as the painters draw them.
TEST(DecodePreviewImage, TranslucentPixelsArePremultiplied) {
  const std::shared_ptr<const Pixmap> picture =
      decode_preview_image(testdata::png_file(testdata::solid_image(4, 4, 200, 100, 0, 128)));
  ASSERT_NE(picture, nullptr);
  const Rgba8 p = picture->pixel(1, 1);
  EXPECT_EQ(p.a, 128);
  EXPECT_TRUE(near(p.r, 100) && near(p.g, 50)) << int(p.r) << "," << int(p.g);
}

// A BMP header: 54 bytes of file and info header, no pixels behind it.
std::vector<std::uint8_t> bmp_header(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> bytes(54, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put32(2, 54), put32(10, 54), put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width)), put32(22, static_cast<std::uint32_t>(height));
  bytes[26] = 1, bytes[28] = 24;
  return bytes;
}

// The JPEG with its frame header's size changed: the data stays that of the small picture.
std::vector<std::uint8_t> jpeg_claiming(std::vector<std::uint8_t> jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

TEST(DecodePreviewImage, WhatCannotBeReadOrClaimsTooManyPixelsGivesNone) {
  const std::vector<std::uint8_t> jpeg = testdata::jpeg_file(halves(64, 64));
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"a PNG header of 10000 × 10000", testdata::png_header_file(10000, 10000)},
      {"a BMP header of 9000 × 9000", bmp_header(9000, 9000)},
      {"a JPEG cut short", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 40)},
      {"a JPEG header of 9000 × 9000", jpeg_claiming(jpeg, 9000, 9000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_preview_image(c.bytes), nullptr) << c.what;
  }
}

}  // namespace
}  // namespace tavn::settings_control
