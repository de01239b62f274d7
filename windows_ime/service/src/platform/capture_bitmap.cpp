// SPDX-License-Identifier: Apache-2.0
#include <cstddef>

#include "platform/capture_overlay.h"
#include "platform/capture_png.h"
#include "platform/window_system/frame_png.h"
#include "platform/window_system/memory_dc.h"

namespace tavn {
namespace {

constexpr std::int32_t kSmallestSide = 16;
// 16 MB of RGBA at most, checked before anything is copied.
constexpr std::uint64_t kMostPixels = 4'000'000;

// The screen's and the memory context, the DIB and what it replaced (0: not taken); each given
// back once, in the order GDI wants: the DIB out of the context before either goes.
struct ScreenCopy {
  ScreenCopy() = default;
  ScreenCopy(const ScreenCopy&) = delete;
  ScreenCopy& operator=(const ScreenCopy&) = delete;
  ~ScreenCopy() {
    if (previous.value != 0) (void)select_object(memory, previous);
    if (dib.bitmap.value != 0) (void)delete_object(dib.bitmap);
    if (memory.value != 0) (void)delete_dc(memory);
    if (screen.value != 0) (void)release_screen_dc(screen);
  }

  DeviceContext screen;
  DeviceContext memory;
  DibSection dib;
  BitmapHandle previous;
};

// Blue, green, red and an unused byte per pixel become red, green, blue and opaque.
std::vector<std::uint8_t> rgba_from_bgrx(const std::uint8_t* bgrx, std::size_t pixels) {
  std::vector<std::uint8_t> rgba(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgba[i * 4] = bgrx[i * 4 + 2];
    rgba[i * 4 + 1] = bgrx[i * 4 + 1];
    rgba[i * 4 + 2] = bgrx[i * 4];
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> encode_capture_png(std::uint32_t width, std::uint32_t height,
                                                                         const std::vector<std::uint8_t>& rgba) {
  if (width == 0 || height == 0) return std::unexpected(std::string("截图尺寸非法"));
  if (rgba.size() != std::uint64_t{width} * height * 4) return std::unexpected(std::string("构造位图失败"));
  auto png = encode_rgba_png(width, height, rgba);
  if (!png) return std::unexpected("PNG 编码失败：" + png.error());
  return png;
}

std::expected<std::vector<std::uint8_t>, std::string> capture_region_bitmap(const CaptureRegion& region) {
  if (region.width < kSmallestSide || region.height < kSmallestSide) {
    return std::unexpected(std::string("框选区域太小"));
  }
  const auto width = static_cast<std::uint32_t>(region.width);
  const auto height = static_cast<std::uint32_t>(region.height);
  if (std::uint64_t{width} * height > kMostPixels) {
    return std::unexpected(std::string("框选区域太大，请选小一点再试"));
  }

  std::vector<std::uint8_t> rgba;
  bool copied = false;
  {
    ScreenCopy copy;
    const auto screen = get_screen_dc();
    if (!screen) return std::unexpected(std::string("取屏幕 DC 失败"));
    copy.screen = *screen;
    const auto memory = create_compatible_dc(copy.screen);
    if (!memory) return std::unexpected(std::string("创建内存 DC 失败"));
    copy.memory = *memory;
    const BitmapInfoHeader header = rgb32_header(region.width, -region.height);  // rows top to bottom
    const auto dib = create_dib_section(copy.memory, header, kDibRgbColors);
    if (!dib) return std::unexpected(std::string("创建 DIB 失败"));
    copy.dib = *dib;
    if (copy.dib.bits == nullptr) return std::unexpected(std::string("创建 DIB 失败"));
    copy.previous = select_object(copy.memory, copy.dib.bitmap).value_or(BitmapHandle{});
    copied = bit_blt(copy.memory, 0, 0, region.width, region.height, copy.screen, region.left, region.top,
                     kSrcCopy | kCaptureBlt);
    if (copied) rgba = rgba_from_bgrx(copy.dib.bits, std::size_t{width} * height);
  }
  if (!copied) return std::unexpected(std::string("屏幕拷贝失败"));
  return encode_capture_png(width, height, rgba);
}

}  // namespace tavn
