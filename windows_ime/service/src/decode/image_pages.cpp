// SPDX-License-Identifier: Apache-2.0
#include "decode/image_pages.h"

#include "decode/composite_on_white.h"
#include "decode/image_orientation.h"
#include "decode/image_reader.h"
#include "decode/srgb_convert.h"

namespace tavn::decode {
namespace {

// The decoder over the image's header, with its size checked before any pixel is decoded.
DecodeResult<std::unique_ptr<ImageDecoder>> sized_decoder(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  auto decoder = make_image_decoder(open_image_reader(bytes, limits.max_decode_bytes));
  // An unknown format and an unreadable header give the same text.
  if (!decoder) return std::unexpected(image_error_text());
  const ImageSize size = decoder->size();
  // The product is 64-bit, so large sides cannot wrap below the limit. By default 8192 × 8192 just
  // passes and 8193 × 8192 does not.
  if (size.width == 0 || size.height == 0 || std::uint64_t{size.width} * size.height > limits.max_pixels) {
    return std::unexpected(kPageTooManyPixels);
  }
  return decoder;
}

}  // namespace

DecodeResult<ImageDocument> probe_image_within(std::vector<std::uint8_t> bytes, const ImageLimits& limits) {
  // The decoder views bytes and lives no longer than this if statement, so it is gone before they
  // are moved into the document.
  if (auto decoder = sized_decoder(bytes, limits); !decoder) return std::unexpected(decoder.error());
  return ImageDocument{std::move(bytes)};
}

// Repeats the size check of the probe, then reads orientation and profile from the decoder before
// the pixels. The decoder views image.bytes throughout. The first failing step ends the render
// with its own text.
DecodeResult<PngBytes> render_image_page_within(const ImageDocument& image, const ImageLimits& limits) {
  auto decoder = sized_decoder(image.bytes, limits);
  if (!decoder) return std::unexpected(decoder.error());
  const auto orientation = (*decoder)->orientation();
  if (!orientation) return std::unexpected(orientation.error());
  const auto profile = (*decoder)->icc_profile();
  if (!profile) return std::unexpected(profile.error());
  auto decoded = (*decoder)->decode();
  if (!decoded) return std::unexpected(decoded.error());
  // Frees the decoder and its library's memory before turning and converting allocate further
  // buffers.
  decoder->reset();
  // An image without an orientation counts as 1, already upright.
  DecodedImage upright = apply_orientation(*std::move(decoded), orientation->value_or(1));
  auto pixels = convert_to_srgb_rgba(upright, *profile);
  if (!pixels) return std::unexpected(pixels.error());
  const std::uint32_t width = upright.width, height = upright.height;
  std::vector<std::uint8_t>().swap(upright.samples);  // the decoded copy is done with
  // Blending follows the conversion, so the white added is white in sRGB and not in the image's
  // own profile.
  composite_on_white(*pixels);
  return write_page_png(width, height, *std::move(pixels));
}

DecodeResult<ImageDocument> probe_image(std::vector<std::uint8_t> bytes) { return probe_image_within(std::move(bytes), {}); }

DecodeResult<PngBytes> render_image_page(const ImageDocument& image) { return render_image_page_within(image, {}); }

}  // namespace tavn::decode
