// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pictures compared pixel for pixel with the PNGs committed beside the tests, recorded again with
// TAVN_UPDATE_GOLDENS=1; a picture that differs is written out for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/pixmap.h"
#include "gfx/png.h"

namespace tavn::testdata {

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class GoldenPictures {
 public:
  // The goldens of one painter in TAVN_GOLDENS_DIR/<set>, differing pictures to
  // TAVN_TEST_OUTPUT_DIR/<set>_goldens.
  explicit GoldenPictures(const std::string& set)
      : goldens_(std::filesystem::path(TAVN_GOLDENS_DIR) / set),
        output_(std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / (set + "_goldens")) {
    const char* update = std::getenv("TAVN_UPDATE_GOLDENS");
    recording_ = update != nullptr && std::string(update) == "1";
  }

  void expect_same(const std::string& name, const Pixmap& picture, const std::vector<std::uint8_t>& png) const {
    if (recording_) {
      write_bytes(goldens_ / name, png);
      return;
    }
    const std::vector<std::uint8_t> recorded = read_bytes(goldens_ / name);
    ASSERT_FALSE(recorded.empty()) << "no golden " << name << " (record with TAVN_UPDATE_GOLDENS=1)";
    const auto golden = decode_png(recorded);
    ASSERT_TRUE(golden) << name;
    if (!(*golden == picture)) {
      write_bytes(output_ / name, png);
      ADD_FAILURE() << name << " differs from its golden; the new picture is in " << (output_ / name).string();
    }
  }

 private:
  std::filesystem::path goldens_;
  std::filesystem::path output_;
  bool recording_ = false;
};

}  // namespace tavn::testdata
