// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing a painter's picture as a PNG file for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gfx/pixmap.h"
#include "gfx/png.h"

namespace tavn::testdata {

inline void write_png(const Pixmap& picture, const std::filesystem::path& file) {
  const auto png = encode_png(picture);
  ASSERT_TRUE(png);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  ASSERT_TRUE(out.good()) << file;
}

}  // namespace tavn::testdata
