// SPDX-License-Identifier: Apache-2.0
#include "shell/clipboard_picture.h"

#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

#include "gfx/pixmap.h"
#include "gfx/png.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/memory_dc.h"

namespace tavn::settings_shell {
namespace {

// The screen's context for as long as the copy needs it.
class ScreenDc {
 public:
  ScreenDc() : dc_(get_screen_dc()) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (dc_) (void)release_screen_dc(*dc_);
  }
  const std::optional<DeviceContext>& get() const { return dc_; }

 private:
  std::optional<DeviceContext> dc_;
};

bool open_with_one_retry(WindowHandle window, const Sleeper& sleep) {
  if (open_clipboard(window)) return true;
  sleep(kClipboardRetryDelay);
  return open_clipboard(window);
}

// The bitmap's rows from the top, four bytes a pixel: blue, green, red and an unused byte.
std::optional<std::vector<std::uint8_t>> copy_top_down_bgrx(BitmapHandle bitmap, std::uint32_t width,
                                                            std::uint32_t height) {
  const ScreenDc screen;
  if (!screen.get()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.assign(std::size_t{width} * height * 4, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // A negative height: the top row first.
  const BitmapInfoHeader header = rgb32_header(static_cast<std::int32_t>(width), -static_cast<std::int32_t>(height));
  if (get_di_bits(*screen.get(), bitmap, 0, height, bytes.data(), header, kDibRgbColors) <= 0) return std::nullopt;
  return bytes;
}

// Blue and red change places and every pixel is made opaque, so the bytes read as RGBA.
void bgrx_to_opaque_rgba(std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 2]);
    bytes[i + 3] = 255;
  }
}

std::optional<std::vector<std::uint8_t>> encode_rgba(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                                     std::uint32_t height) {
  std::optional<Pixmap> pixmap = Pixmap::create(width, height);
  if (!pixmap) return std::nullopt;
  const std::span<std::uint32_t> words = pixmap->words();
  // Opaque, so straight and premultiplied colour are the same.
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = pack_pixel({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
  }
  Result<std::vector<std::uint8_t>> png = encode_png(*pixmap);
  if (!png) return std::nullopt;
  return std::move(*png);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_clipboard_bitmap(WindowHandle window, const Sleeper& sleep) {
  if (!open_with_one_retry(window, sleep)) return std::nullopt;
  const ClipboardSession open;  // closes it however the reading ends
  const std::optional<BitmapHandle> bitmap = clipboard_bitmap();
  if (!bitmap) return std::nullopt;
  const std::optional<BitmapSize> size = bitmap_size(*bitmap);
  if (!size || size->width <= 0 || size->height == 0) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(size->width);
  const auto height = static_cast<std::uint32_t>(std::abs(std::int64_t{size->height}));
  if (std::uint64_t{width} * height > kMaxClipboardPicturePixels) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> pixels = copy_top_down_bgrx(*bitmap, width, height);
  if (!pixels) return std::nullopt;
  bgrx_to_opaque_rgba(*pixels);
  return encode_rgba(*pixels, width, height);
}

std::optional<std::vector<std::uint8_t>> read_clipboard_bitmap(WindowHandle window) {
  return read_clipboard_bitmap(window, [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); });
}

}  // namespace tavn::settings_shell
