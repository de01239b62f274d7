// SPDX-License-Identifier: Apache-2.0
#include "ui/layered_present.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tavn {

// Hands a picture to the window system, either as a layered window or by a 1:1 copy into a device
// context. The Pixmap overload forwards to this one, which always passes on exactly width × height
// words: for 4 × 2 pixels, 5 words gain 3 zeros and 10 words lose 2.
HResult present_layered(WindowHandle window, std::uint32_t width, std::uint32_t height,
                        std::span<const std::uint32_t> words, std::int32_t x, std::int32_t y, std::uint8_t alpha) {
  const std::size_t pixels = std::size_t{width} * height;
  std::span<const std::uint32_t> source = words;
  std::vector<std::uint32_t> padded;
  if (words.size() != pixels) {
    padded.assign(pixels, 0);
    std::copy_n(words.begin(), std::min(words.size(), pixels), padded.begin());
    source = padded;
  }
  // Cleared first, so an error left by an earlier call is not reported as the cause of this
  // failure.
  set_last_error(0);
  if (update_layered_window(window, WindowPoint{x, y}, width, height, source, alpha)) return kSOk;
  const std::uint32_t error = get_last_error();
  return error == 0 ? kPresentFailedWithoutCode : hresult_from_win32(error);
}

HResult present_layered(WindowHandle window, const Pixmap& pixmap, std::int32_t x, std::int32_t y,
                        std::uint8_t alpha) {
  return present_layered(window, pixmap.width(), pixmap.height(), pixmap.words(), x, y, alpha);
}

void blit_pixmap_to_dc(DeviceContext dc, const Pixmap& pixmap, std::int32_t x, std::int32_t y) {
  const auto width = static_cast<std::int32_t>(pixmap.width());
  const auto height = static_cast<std::int32_t>(pixmap.height());
  (void)stretch_di_bits(dc, WindowRect{x, y, x + width, y + height}, pixmap.width(), pixmap.height(), pixmap.words());
}

std::string hresult_text(HResult code) {
  // The prefix, eight digits and terminator take 11 bytes.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace tavn
