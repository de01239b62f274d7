// SPDX-License-Identifier: Apache-2.0
#pragma once
// An image's bytes with the format their first bytes name, and the decoder of each format: the
// size before any pixel, the orientation and colour profile it carries, then the pixels.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "decode/decode_types.h"
#include "decode/decoded_image.h"
#include "decode/image_limits.h"

namespace tavn::decode {

enum class ImageFormat : std::uint8_t { png, jpeg, gif, webp, tiff, bmp };

struct ImageReader {
  std::span<const std::uint8_t> bytes;
  std::optional<ImageFormat> format;
  std::uint64_t memory_limit = kMaxImageDecodeBytes;
};

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  virtual ImageSize size() const = 0;
  // 1 to 8, none when the image carries none.
  virtual DecodeResult<std::optional<std::uint8_t>> orientation() = 0;
  // Empty when the image carries no profile.
  virtual DecodeResult<std::vector<std::uint8_t>> icc_profile() = 0;
  // The whole image (the first frame or page of a sequence), within the reader's memory limit.
  virtual DecodeResult<DecodedImage> decode() = 0;
};

std::optional<ImageFormat> image_format_of(std::span<const std::uint8_t> bytes);

ImageReader open_image_reader(std::span<const std::uint8_t> bytes, std::uint64_t memory_limit = kMaxImageDecodeBytes);

// A decoder that has read the image's header; none for no format or a header it cannot read.
std::unique_ptr<ImageDecoder> make_image_decoder(const ImageReader& reader);

// Whatever a decoder says of its failure, the page's reader sees one text.
std::string image_error_text();

}  // namespace tavn::decode
