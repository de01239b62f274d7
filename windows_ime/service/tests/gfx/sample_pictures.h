// SPDX-License-Identifier: Apache-2.0
#pragma once
// The developer samples' tests: the fonts of a fresh Debian machine, the folder the whole runs
// leave their pictures in to be looked at, and reading those pictures back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/png.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

// One store for every run of the binary: loading every font is the slow part.
inline FontStore& debian_fonts() {
  static CapturedLog log;
  static FontFolders folders;
  static FontStore store = (install_every_debian_font(folders), folders.store(log));
  return store;
}

inline std::filesystem::path samples_folder() { return std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples"; }

// The test runner starts each test in a process of its own, several at once, and the runs write
// files of the same names: each process renders into a folder of its own and checks its pictures
// there, then copies them into samples/ (or another review folder) for review.
inline const std::filesystem::path& run_folder() {
  static const TempDir dir;
  return dir.path();
}

// Each copy is made under a name of its own and renamed into place, so a picture in samples/ is
// always whole.
inline void publish_samples(const std::filesystem::path& from, const std::filesystem::path& to = samples_folder()) {
  std::filesystem::create_directories(to);
  std::random_device random;
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    if (entry.path().extension() != ".png") continue;
    const std::filesystem::path part = to / (entry.path().filename().string() + "." + std::to_string(random()) + ".part");
    std::filesystem::copy_file(entry.path(), part, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(part, to / entry.path().filename());
  }
}

// The picture a sample wrote; a 1 × 1 picture (and a failed expectation) when it does not decode.
inline Pixmap read_sample_picture(const std::filesystem::path& file) {
  const std::string bytes = read_file(file);
  Result<Pixmap> picture = decode_png(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(picture.has_value()) << file;
  return picture ? std::move(*picture) : *Pixmap::create(1, 1);
}

// The names in the folder, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavn::testdata
