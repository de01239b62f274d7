// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the rendering commands' tests share: Debian's fonts named through TAVN_FONTS_DIR and
// TAVN_SYSTEM_FONTS_DIR, a data root and runtime folder that must stay empty, a run's report lines,
// and a PNG's size and pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/png.h"
#include "ime_core/platform/process.h"
#include "temp_dir/temp_dir.h"

namespace tavn::settings_render::testing {

// The process's environment for every rendering run of the tests.
class RenderEnvironment {
 public:
  static RenderEnvironment& get() {
    static RenderEnvironment environment;
    return environment;
  }
  const std::filesystem::path& data_root() const { return data_.path(); }
  const std::filesystem::path& runtime() const { return runtime_.path(); }

 private:
  RenderEnvironment() {
    testdata::install_every_debian_font(fonts_);
    set_environment_value("TAVN_FONTS_DIR", fonts_.installation_dir().string());
    set_environment_value("TAVN_SYSTEM_FONTS_DIR", fonts_.system_dir().string());
    set_environment_value("TAVN_DATA_DIR", data_.path().string());
    set_environment_value("XDG_RUNTIME_DIR", runtime_.path().string());
    // The "follow the system" texts name the system's language: the same on every machine.
    set_environment_value("LC_ALL", "C.UTF-8");
    use_default_height();
  }

 public:
  static void set_height(const std::string& value) { set_environment_value("TAVN_RENDER_HEIGHT", value); }
  static void use_default_height() { set_environment_value("TAVN_RENDER_HEIGHT", "default"); }

 private:
  testdata::FontFolders fonts_;
  testdata::TempDir data_;
  testdata::TempDir runtime_;
};

// What a run wrote on its report stream, line by line.
class ReportLines {
 public:
  ReportLines() : file_(std::tmpfile()) {}
  ~ReportLines() {
    if (file_ != nullptr) std::fclose(file_);
  }
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;

  std::FILE* stream() { return file_; }
  std::vector<std::string> lines() {
    std::fflush(file_);
    std::rewind(file_);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    return lines;
  }

 private:
  std::FILE* file_;
};

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PngSize&, const PngSize&) = default;
};

// From the header alone.
inline PngSize png_size(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = file_bytes(path);
  if (bytes.size() < 24) return {};
  const auto word = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
  };
  return {word(16), word(20)};
}

inline Pixmap read_png(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = file_bytes(path);
  auto picture = decode_png(bytes);
  EXPECT_TRUE(picture.has_value()) << path;
  return picture ? std::move(*picture) : *Pixmap::create(1, 1);
}

// The colour as a painted pixel holds it: premultiplied, rounded to the nearest byte.
inline Rgba8 premultiplied(const Color& c) {
  return {color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
}

inline void write_png(const std::filesystem::path& path, const Pixmap& picture) {
  const auto bytes = encode_png(picture);
  ASSERT_TRUE(bytes.has_value()) << path;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  ASSERT_TRUE(out.good()) << path;
}

// Pixels of two pictures of one size whose channels differ by more than 8 anywhere.
inline std::size_t differing_pixels(const Pixmap& a, const Pixmap& b) {
  std::size_t differing = 0;
  for (std::uint32_t y = 0; y < a.height(); ++y) {
    for (std::uint32_t x = 0; x < a.width(); ++x) {
      const Rgba8 p = a.pixel(x, y);
      const Rgba8 q = b.pixel(x, y);
      const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
      differing += most > 8 ? 1 : 0;
    }
  }
  return differing;
}

// With TAVN_RECORD_GOLDENS set the picture becomes the golden of that name; otherwise it must
// match it but for a thousandth of its pixels: enough for a glyph's edge, far less than a moved
// element.
inline void expect_golden(const std::filesystem::path& golden, const Pixmap& drawn) {
  if (std::getenv("TAVN_RECORD_GOLDENS") != nullptr) {
    std::filesystem::create_directories(golden.parent_path());
    write_png(golden, drawn);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
  const Pixmap recorded = read_png(golden);
  ASSERT_EQ(drawn.width(), recorded.width()) << golden;
  ASSERT_EQ(drawn.height(), recorded.height()) << golden;
  EXPECT_LT(differing_pixels(drawn, recorded), std::size_t{drawn.width()} * drawn.height() / 1000) << golden;
}

inline bool is_empty_folder(const std::filesystem::path& path) {
  return std::filesystem::is_directory(path) && std::filesystem::is_empty(path);
}

}  // namespace tavn::settings_render::testing
