// SPDX-License-Identifier: Apache-2.0
#pragma once
// A picture as the window system keeps it: what a layered window presented last, what a plain
// window's painting left in its client area, and what a screen capture reads. Its words are
// premultiplied 0xAARRGGBB, row by row from the top, as the painters' pictures hold them, so a
// present is one copy.
#include <cstdint>
#include <span>
#include <vector>

namespace tavn {

struct WindowImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> words;  // width × height
  bool empty() const { return width == 0 || height == 0; }
  friend bool operator==(const WindowImage&, const WindowImage&) = default;
};

// Copies pixels in, reusing the image's storage; false (the image unchanged) when words does not
// hold width × height pixels.
bool assign_window_image(WindowImage& image, std::uint32_t width, std::uint32_t height,
                         std::span<const std::uint32_t> words);

}  // namespace tavn
