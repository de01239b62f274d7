// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the PDF tests share: documents opened from the PDF writer's files, the build's fallback
// fonts, and PNG pages read back to their size and pixels.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode/source_document.h"

namespace tavn::decode::testing {

inline std::vector<std::uint8_t> bytes_of(const std::string& file) { return {file.begin(), file.end()}; }

inline DecodeResult<PdfDocumentHandle> open_pdf(const std::string& file) {
  DecodeResult<SourceDocument> opened = open_pdf_document(bytes_of(file), true);
  if (!opened) {
    return std::unexpected(opened.error());
  }
  return std::move(std::get<PdfDocumentHandle>(*opened));
}

// The opening's error text; empty when the file opens.
inline std::string opening_error(const std::string& file) {
  const auto opened = open_pdf(file);
  return opened ? std::string() : opened.error();
}

inline std::filesystem::path build_fonts_dir() { return TAVN_BUILD_FONTS_DIR; }

inline const FallbackFonts& build_fonts() {
  static const FallbackFontsHandle fonts = load_fallback_fonts(build_fonts_dir()).value();
  return *fonts;
}

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PngSize&, const PngSize&) = default;
};

// Width and height as the IHDR chunk gives them.
inline PngSize png_size(const PngBytes& png) {
  if (png.size() < 24) {
    throw std::runtime_error("not a PNG");
  }
  const auto at = [&](std::size_t offset) {
    return std::uint32_t{png[offset]} << 24 | std::uint32_t{png[offset + 1]} << 16 |
           std::uint32_t{png[offset + 2]} << 8 | std::uint32_t{png[offset + 3]};
  };
  return {at(16), at(20)};
}

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  // Pixels in the rectangle that are not near white.
  std::size_t ink(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) const {
    std::size_t count = 0;
    for (std::uint32_t y = y0; y < y1 && y < height; ++y) {
      for (std::uint32_t x = x0; x < x1 && x < width; ++x) {
        const std::uint8_t* pixel = &rgba[(std::size_t{y} * width + x) * 4];
        count += (pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128) ? 1 : 0;
      }
    }
    return count;
  }
};

inline Picture read_png(const PngBytes& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    throw std::runtime_error("unreadable PNG");
  }
  image.format = PNG_FORMAT_RGBA;
  Picture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    throw std::runtime_error("unreadable PNG");
  }
  return picture;
}

}  // namespace tavn::decode::testing
