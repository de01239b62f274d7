// SPDX-License-Identifier: Apache-2.0
#include "decode/png_row_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "decode/source_document.h"
#include "page_png_reader.h"

namespace tavn::decode {
namespace {

struct Pixels {
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint8_t> rgba;

  std::uint8_t& at(std::uint32_t x, std::uint32_t y, int channel) {
    return rgba[(std::size_t{y} * width + x) * 4 + static_cast<std::size_t>(channel)];
  }
};

Pixels random_pixels(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  Pixels pixels{width, height, page_rgba_buffer(width, height)};
  std::mt19937 random(seed);
  for (auto& byte : pixels.rgba) byte = static_cast<std::uint8_t>(random());
  return pixels;
}

std::uint8_t paeth_of(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Rows from the second on, each byte made from its neighbours so that one filter leaves nothing.
Pixels predicted_pixels(std::uint32_t width, std::uint32_t height,
                        const std::function<std::uint8_t(int a, int b, int c)>& predict) {
  Pixels pixels = random_pixels(width, height, 5);
  for (std::uint32_t y = 1; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int k = 0; k < 4; ++k) {
        const int a = x > 0 ? pixels.at(x - 1, y, k) : 0, b = pixels.at(x, y - 1, k);
        const int c = x > 0 ? pixels.at(x - 1, y - 1, k) : 0;
        pixels.at(x, y, k) = predict(a, b, c);
      }
    }
  }
  return pixels;
}

std::string filter_types(Pixels pixels) {
  filter_rgba_rows_in_place(pixels.rgba, pixels.width, pixels.height);
  std::string types;
  for (std::uint32_t y = 1; y < pixels.height; ++y) {
    types += static_cast<char>('0' + pixels.rgba[std::size_t{y} * (pixels.width * 4 + 1)]);
  }
  return types;
}

TEST(PngRowFilter, EachRowTakesTheFilterThatLeavesLeastAndTiesGoToTheEarlier) {
  // 5000 pixels: a row is longer than one segment of the in-place pass.
  for (const std::uint32_t width : {9u, 5000u}) {
    SCOPED_TRACE(width);
    // Every row as the one above: Up and Paeth both leave zeros, Up comes first.
    EXPECT_EQ(filter_types(predicted_pixels(width, 4, [](int, int b, int) { return b; })), "222");
    // Rows of one colour each, 1 and 200 by turns: past the first pixel Sub and Paeth leave zeros;
    // on it Sub leaves the colour (1, or 200 read as −56), Paeth the step from the row above (±199).
    Pixels flat_rows = random_pixels(width, 4, 9);
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        for (int k = 0; k < 4; ++k) flat_rows.at(x, y, k) = y % 2 == 0 ? 1 : 200;
      }
    }
    EXPECT_EQ(filter_types(flat_rows), "111");
    EXPECT_EQ(filter_types(predicted_pixels(width, 4, [](int a, int b, int) { return (a + b) >> 1; })), "333");
    // Paeth's choice alone, with every row's first pixel fresh so the rows stay unlike.
    Pixels by_paeth = predicted_pixels(width, 4, paeth_of);
    std::mt19937 random(2);
    for (std::uint32_t y = 1; y < 4; ++y) {
      for (int k = 0; k < 4; ++k) by_paeth.at(0, y, k) = static_cast<std::uint8_t>(random());
      for (std::uint32_t x = 1; x < width; ++x) {
        for (int k = 0; k < 4; ++k) {
          by_paeth.at(x, y, k) = paeth_of(by_paeth.at(x - 1, y, k), by_paeth.at(x, y - 1, k), by_paeth.at(x - 1, y - 1, k));
        }
      }
    }
    EXPECT_EQ(filter_types(by_paeth), "444");
  }
}

TEST(PngRowFilter, FiltersWhereThePixelsLie) {
  Pixels pixels = random_pixels(300, 200, 1);
  const std::uint8_t* before = pixels.rgba.data();
  filter_rgba_rows_in_place(pixels.rgba, 300, 200);
  EXPECT_EQ(pixels.rgba.data(), before);
  EXPECT_EQ(pixels.rgba.size(), 200u * (300 * 4 + 1));
}

TEST(PngRowFilter, PagesComeBackPixelForPixel) {
  struct Case {
    std::uint32_t width, height;
  };
  for (const Case size : {Case{1, 1}, Case{1, 7}, Case{7, 1}, Case{33, 7}, Case{4100, 3}, Case{5000, 2}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::vector<Pixels> pages = {random_pixels(size.width, size.height, size.width)};
    if (size.height > 1) {
      pages.push_back(predicted_pixels(size.width, size.height, paeth_of));
      pages.push_back(predicted_pixels(size.width, size.height, [](int a, int b, int) { return (a + b) >> 1; }));
    }
    for (const Pixels& page : pages) {
      const auto png = write_page_png(page.width, page.height, page.rgba);
      ASSERT_TRUE(png.has_value());
      const auto read = testing::read_page_png(*png);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->rgba, page.rgba);
    }
  }
}

}  // namespace
}  // namespace tavn::decode
