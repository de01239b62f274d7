// SPDX-License-Identifier: Apache-2.0
#include "control/preview_image.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "control/preview_decoders.h"

namespace tavn::settings_control {
namespace {

// Picks a decoder by the first bytes of the input, never by a file name, and hands its thumbnail
// on as a shared image. An input that is too large, has an unknown signature or fails in its
// decoder ends as null. The decoders take their target size from preview_size, so every format
// shrinks alike.
constexpr std::uint64_t kInputLimit = std::uint64_t{4} << 30;  // 4 GiB

bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::optional<Pixmap> thumbnail_of(std::span<const std::uint8_t> bytes) {
  if (starts_with(bytes, {0x89, 'P', 'N', 'G'})) return png_thumbnail(bytes);
  if (starts_with(bytes, {0xFF, 0xD8, 0xFF})) return jpeg_thumbnail(bytes);
  if (starts_with(bytes, {'B', 'M'})) return bmp_thumbnail(bytes);
  return std::nullopt;
}

std::uint32_t scaled_side(std::uint32_t side, double scale) {
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(side * scale)));
}

}  // namespace

PictureSize preview_size(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t longer = std::max(width, height);
  // 1000 x 500 gives the scale 0.32 and so 320 x 160; for 10000 x 10 the short side rounds to 0
  // and scaled_side lifts it to 1. The test for 0 avoids a division by zero.
  const double scale = longer == 0 ? 1.0 : std::min(1.0, static_cast<double>(kPreviewLongerSide) / longer);
  return PictureSize{scaled_side(width, scale), scaled_side(height, scale)};
}

std::shared_ptr<const Pixmap> decode_preview_image(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= kInputLimit) return nullptr;
  std::optional<Pixmap> thumbnail = thumbnail_of(bytes);
  if (!thumbnail) return nullptr;
  return std::make_shared<const Pixmap>(std::move(*thumbnail));
}

}  // namespace tavn::settings_control
