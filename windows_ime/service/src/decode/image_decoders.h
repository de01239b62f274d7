// SPDX-License-Identifier: Apache-2.0
#pragma once
// One decoder per format, each over one image library; make_image_decoder picks among them.
#include <memory>
#include <optional>

#include "decode/image_reader.h"

namespace tavn::decode {

// A decoder of one format, if it can read the image's header.
template <typename Decoder>
std::unique_ptr<ImageDecoder> opened_decoder(const ImageReader& reader) {
  auto decoder = std::make_unique<Decoder>(reader);
  if (!decoder->open()) return nullptr;
  return decoder;
}

// A transparent 8-bit RGBA image of the size, or none when it would outgrow the memory limit.
inline std::optional<DecodedImage> rgba8_image_within(ImageSize size, std::uint64_t memory_limit) {
  if (!fits_decode_memory(size.width, size.height, 4, memory_limit)) return std::nullopt;
  DecodedImage image{size.width, size.height, 4, SampleType::u8, {}};
  image.samples.assign(std::size_t{size.width} * size.height * 4, 0);
  return image;
}

std::unique_ptr<ImageDecoder> make_png_decoder(const ImageReader& reader);
std::unique_ptr<ImageDecoder> make_jpeg_decoder(const ImageReader& reader);
std::unique_ptr<ImageDecoder> make_gif_decoder(const ImageReader& reader);
std::unique_ptr<ImageDecoder> make_webp_decoder(const ImageReader& reader);
std::unique_ptr<ImageDecoder> make_tiff_decoder(const ImageReader& reader);
std::unique_ptr<ImageDecoder> make_bmp_decoder(const ImageReader& reader);

}  // namespace tavn::decode
