// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading what a painter put into a picture: coverage sums over rows and columns, and writing the
// picture as a PNG file under the build tree for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx/pixmap.h"
#include "samples/sample_output.h"

namespace tavn::testdata {

// Alpha over 255 summed down column x, rows y0 to y1 inclusive.
inline double column_coverage(const Pixmap& p, std::uint32_t x, std::uint32_t y0, std::uint32_t y1) {
  double sum = 0;
  for (std::uint32_t y = y0; y <= y1; ++y) sum += p.pixel(x, y).a / 255.0;
  return sum;
}

inline bool channels_near(Rgba8 a, Rgba8 b, int tolerance) {
  const auto close = [tolerance](std::uint8_t u, std::uint8_t v) { return std::abs(int{u} - int{v}) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

inline std::size_t painted_pixels(const Pixmap& p) {
  std::size_t count = 0;
  for (std::uint32_t y = 0; y < p.height(); ++y) {
    for (std::uint32_t x = 0; x < p.width(); ++x) count += p.pixel(x, y).a != 0 ? 1 : 0;
  }
  return count;
}

// Over the window [x0, x1] × [y0, y1]: the covered area, and the largest row and column sums (a
// disc's diameter both ways).
struct Coverage {
  double area = 0;
  double width = 0;
  double height = 0;
};
inline Coverage coverage_in(const Pixmap& p, int x0, int y0, int x1, int y1) {
  Coverage c;
  for (int y = y0; y <= y1; ++y) {
    double row = 0;
    for (int x = x0; x <= x1; ++x) row += p.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).a / 255.0;
    c.area += row;
    c.width = std::max(c.width, row);
  }
  for (int x = x0; x <= x1; ++x) {
    c.height = std::max(c.height, column_coverage(p, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y0),
                                                  static_cast<std::uint32_t>(y1)));
  }
  return c;
}

inline std::filesystem::path settings_pages_dir() {
  const std::filesystem::path dir = TAVN_SETTINGS_PAGES_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

inline void write_picture(const Pixmap& picture, const std::string& name) {
  const auto written = write_png(picture, settings_pages_dir() / name);
  ASSERT_TRUE(written) << written.error();
}

}  // namespace tavn::testdata
