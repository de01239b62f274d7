// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_image.h"

#include <algorithm>

namespace tavn {

bool assign_window_image(WindowImage& image, std::uint32_t width, std::uint32_t height,
                         std::span<const std::uint32_t> words) {
  if (std::uint64_t{width} * height != words.size()) return false;
  image.width = width;
  image.height = height;
  image.words.assign(words.begin(), words.end());
  return true;
}

}  // namespace tavn
