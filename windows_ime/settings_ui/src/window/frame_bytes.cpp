// SPDX-License-Identifier: Apache-2.0
#include "window/frame_bytes.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tavn::settings_window {
namespace {

constexpr std::uint32_t kWidestFrame = 0x1FFFFFFF;

thread_local std::uint64_t pixmaps_made = 0;

}  // namespace

Pixmap* frame_pixmap_for(std::optional<Pixmap>& kept, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > kWidestFrame) return nullptr;
  if (kept && kept->width() == width && kept->height() == height) return &*kept;
  // The old picture goes first, so that two client-sized buffers are never held at once.
  kept.reset();
  kept = Pixmap::create(width, height);
  if (!kept) return nullptr;
  ++pixmaps_made;
  return &*kept;
}

std::uint64_t frame_pixmaps_made_on_this_thread() { return pixmaps_made; }

FrameImage frame_image_from(const Pixmap& pixmap) {
  FrameImage image{pixmap.width(), pixmap.height(), {}};
  const std::span<const std::uint32_t> words = pixmap.words();
  if constexpr (std::endian::native == std::endian::little) {
    // A 0xAARRGGBB word already lies in memory as B, G, R, A; one copy, no zero fill before it.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
    image.bytes.assign(bytes, bytes + words.size() * 4);
  } else {
    image.bytes.resize(words.size() * 4);
    std::uint8_t* out = image.bytes.data();
    for (const std::uint32_t word : words) {
      *out++ = static_cast<std::uint8_t>(word);
      *out++ = static_cast<std::uint8_t>(word >> 8);
      *out++ = static_cast<std::uint8_t>(word >> 16);
      *out++ = static_cast<std::uint8_t>(word >> 24);
    }
  }
  return image;
}

bool present_frame(DeviceContext dc, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kLargestSide = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return false;
  if (std::uint64_t{width} * height * 4 > bytes.size()) return false;
  // A negative height makes the rows run from the top, as the frame holds them.
  const BitmapInfoHeader header = rgb32_header(static_cast<std::int32_t>(width), -static_cast<std::int32_t>(height));
  return set_di_bits_to_device(dc, {0, 0}, width, height, {0, 0}, 0, height, bytes.data(), &header, kDibRgbColors) ==
         static_cast<std::int32_t>(height);
}

}  // namespace tavn::settings_window
