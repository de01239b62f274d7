// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop the screen-copy tests copy from: a picture whose every pixel differs from its
// neighbours, so a copy from the wrong place shows.
#include <cstdint>
#include <utility>

#include "platform/window_system/screen_capture.h"
#include "platform/window_system/window_types.h"

namespace tavn::testdata {

inline std::uint32_t desktop_picture_word(std::int32_t x, std::int32_t y) {
  return 0xFF000000U | (static_cast<std::uint32_t>(x * 7 + 3) & 0xFFU) << 16 |
         (static_cast<std::uint32_t>(y * 11 + 5) & 0xFFU) << 8 | (static_cast<std::uint32_t>(x * 3 + y) & 0xFFU);
}

// The monitor's background as that picture, its (0, 0) at the monitor's top-left corner.
inline void set_desktop_picture(WindowRect monitor) {
  WindowImage picture{static_cast<std::uint32_t>(monitor.width()), static_cast<std::uint32_t>(monitor.height()), {}};
  picture.words.reserve(std::size_t{picture.width} * picture.height);
  for (std::int32_t y = 0; y < monitor.height(); ++y) {
    for (std::int32_t x = 0; x < monitor.width(); ++x) picture.words.push_back(desktop_picture_word(x, y));
  }
  set_desktop_background_image(monitor, std::move(picture));
}

}  // namespace tavn::testdata
