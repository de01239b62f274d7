// SPDX-License-Identifier: Apache-2.0
// BMP through stb_image, the one place that holds its implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

// Decodes a BMP held in memory to 8-bit RGBA through stb_image. opened_decoder calls open first,
// which reads the header and fixes the size that size() and the memory check in decode rely on.
// The decoder keeps a view of the reader's bytes, so they must outlive it.
class BmpDecoder final : public ImageDecoder {
 public:
  explicit BmpDecoder(const ImageReader& reader) : bytes_(reader.bytes), memory_limit_(reader.memory_limit) {}

  bool open() {
    // stb_image takes the length as an int, so a larger file is refused before the casts here and
    // in decode.
    if (bytes_.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes_.data(), static_cast<int>(bytes_.size()), &width, &height, &channels)) return false;
    size_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    return width > 0 && height > 0;
  }

  ImageSize size() const override { return size_; }
  DecodeResult<std::optional<std::uint8_t>> orientation() override { return std::nullopt; }
  DecodeResult<std::vector<std::uint8_t>> icc_profile() override { return std::vector<std::uint8_t>{}; }

  DecodeResult<DecodedImage> decode() override {
    // Checked from the header's size, before stb_image allocates the pixels.
    if (!fits_decode_memory(size_.width, size_.height, 4, memory_limit_)) return std::unexpected(image_error_text());
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file stores; channels receives the
    // file's own count and is not used for the buffer size.
    stbi_uc* pixels = stbi_load_from_memory(bytes_.data(), static_cast<int>(bytes_.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return std::unexpected(image_error_text());
    DecodedImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.channels = 4;
    // The samples are copied out because stb_image's buffer has to go back through
    // stbi_image_free.
    image.samples.assign(pixels, pixels + std::size_t{image.width} * image.height * 4);
    stbi_image_free(pixels);
    return image;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t memory_limit_;
  ImageSize size_;
};

}  // namespace

std::unique_ptr<ImageDecoder> make_bmp_decoder(const ImageReader& reader) {
  return opened_decoder<BmpDecoder>(reader);
}

}  // namespace tavn::decode
