// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading PNG files back in the window system's tests, to check what was written.
#include <dlfcn.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavn::testdata {

struct DecodedPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, as libpng reads the file back
  // The pixel as 0xAARRGGBB.
  std::uint32_t argb(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = rgba.data() + (std::size_t{y} * width + x) * 4;
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
};

// libpng's simplified reader, from the copy the window system loads: this test program does not
// link libpng itself.
class LibpngReader {
 public:
  LibpngReader() : library_(dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL)) {
    if (library_ == nullptr) return;
    begin_ = reinterpret_cast<decltype(begin_)>(dlsym(library_, "png_image_begin_read_from_memory"));
    finish_ = reinterpret_cast<decltype(finish_)>(dlsym(library_, "png_image_finish_read"));
    free_ = reinterpret_cast<decltype(free_)>(dlsym(library_, "png_image_free"));
  }
  ~LibpngReader() {
    if (library_ != nullptr) dlclose(library_);
  }
  LibpngReader(const LibpngReader&) = delete;
  LibpngReader& operator=(const LibpngReader&) = delete;

  bool loaded() const { return begin_ != nullptr && finish_ != nullptr && free_ != nullptr; }

  std::optional<DecodedPng> decode(const std::uint8_t* bytes, std::size_t size) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (begin_(&image, bytes, size) == 0) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    DecodedPng decoded{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (finish_(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
      free_(&image);
      return std::nullopt;
    }
    return decoded;
  }

 private:
  void* library_;
  decltype(&png_image_begin_read_from_memory) begin_ = nullptr;
  decltype(&png_image_finish_read) finish_ = nullptr;
  decltype(&png_image_free) free_ = nullptr;
};

}  // namespace tavn::testdata
