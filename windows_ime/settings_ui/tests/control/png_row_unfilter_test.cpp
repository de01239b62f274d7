// SPDX-License-Identifier: Apache-2.0
// PNG's five row filters undone, against rows filtered here by the format's own definitions, for
// every pixel width an 8-bit layout has.
#include "control/png_row_unfilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace tavn::settings_control {
namespace {

int paeth_predictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The filtered form of `row` under `filter`, given the row above (unfiltered).
std::vector<std::uint8_t> filtered(int filter, const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& above,
                                   std::size_t bpp) {
  std::vector<std::uint8_t> out(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = above[i];
    const int c = i >= bpp ? above[i - bpp] : 0;
    const int predicted[] = {0, a, b, (a + b) / 2, paeth_predictor(a, b, c)};
    out[i] = static_cast<std::uint8_t>(row[i] - predicted[filter]);
  }
  return out;
}

TEST(UnfilterPngRow, EveryFilterAtEveryPixelWidthGivesTheRowBack) {
  std::mt19937 random(7);
  for (std::size_t bpp = 1; bpp <= 4; ++bpp) {
    for (int filter = 0; filter <= 4; ++filter) {
      for (const std::size_t pixels : {std::size_t{1}, std::size_t{2}, std::size_t{37}}) {
        SCOPED_TRACE("bpp " + std::to_string(bpp) + ", filter " + std::to_string(filter) + ", " + std::to_string(pixels) + " px");
        std::vector<std::uint8_t> above(pixels * bpp), row(pixels * bpp);
        for (auto& v : above) v = static_cast<std::uint8_t>(random());
        for (auto& v : row) v = static_cast<std::uint8_t>(random());
        // Extremes too, where carries between bytes would show.
        row[0] = 255, above[0] = 255;
        std::vector<std::uint8_t> work = filtered(filter, row, above, bpp);
        ASSERT_TRUE(unfilter_png_row(static_cast<std::uint8_t>(filter), work.data(), above.data(), work.size(), bpp));
        EXPECT_EQ(work, row);
      }
    }
  }
}

TEST(UnfilterPngRow, AnUnknownFilterOrPixelWidthIsRefused) {
  std::vector<std::uint8_t> row(12, 1), above(12, 2);
  EXPECT_FALSE(unfilter_png_row(5, row.data(), above.data(), row.size(), 3));
  EXPECT_FALSE(unfilter_png_row(255, row.data(), above.data(), row.size(), 4));
  EXPECT_FALSE(unfilter_png_row(1, row.data(), above.data(), row.size(), 6));
}

}  // namespace
}  // namespace tavn::settings_control
