// SPDX-License-Identifier: Apache-2.0
#include "decode/image_reader.h"

#include <algorithm>
#include <string_view>

#include "decode/image_decoders.h"

namespace tavn::decode {
namespace {

// Recognises an image's format from its first bytes and creates the decoder for it.
// open_image_reader records the format beside a view of the bytes, and make_image_decoder
// dispatches on it; file names play no part. The bytes are not copied, so they must outlive the
// reader and a decoder that keeps the view.
bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::optional<ImageFormat> image_format_of(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return ImageFormat::png;
  if (starts_with(bytes, "\xff\xd8\xff"sv)) return ImageFormat::jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return ImageFormat::gif;
  // RIFF is a container shared with other formats such as WAV; the name at offset 8, after the
  // 4-byte size, tells WebP apart.
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return ImageFormat::webp;
  // The sv suffix keeps the zero byte in the length; as plain C strings these would end at it and
  // match on fewer bytes.
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv)) return ImageFormat::tiff;
  if (starts_with(bytes, "BM"sv)) return ImageFormat::bmp;
  return std::nullopt;
}

ImageReader open_image_reader(std::span<const std::uint8_t> bytes, std::uint64_t memory_limit) {
  return {bytes, image_format_of(bytes), memory_limit};
}

std::unique_ptr<ImageDecoder> make_image_decoder(const ImageReader& reader) {
  // Unrecognised bytes end here as a null decoder, the same result as a header that cannot be
  // read.
  if (!reader.format) return nullptr;
  switch (*reader.format) {
    case ImageFormat::png: return make_png_decoder(reader);
    case ImageFormat::jpeg: return make_jpeg_decoder(reader);
    case ImageFormat::gif: return make_gif_decoder(reader);
    case ImageFormat::webp: return make_webp_decoder(reader);
    case ImageFormat::tiff: return make_tiff_decoder(reader);
    case ImageFormat::bmp: return make_bmp_decoder(reader);
  }
  return nullptr;
}

std::string image_error_text() { return kImageUnreadable; }

}  // namespace tavn::decode
