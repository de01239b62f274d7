// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads a page PNG back through libpng's simple reader, to look at what the decoder wrote, and
// the error text of a result (empty for a success).
#include <png.h>

#include "decode/decode_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavn::decode::testing {

struct ReadPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const { return &rgba[(std::size_t{y} * width + x) * 4]; }
};

template <typename T>
std::string error_of(const DecodeResult<T>& result) {
  return result ? std::string() : result.error();
}

inline std::optional<ReadPage> read_page_png(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGBA;
  ReadPage page{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, page.rgba.data(), 0, nullptr)) return std::nullopt;
  return page;
}

}  // namespace tavn::decode::testing
