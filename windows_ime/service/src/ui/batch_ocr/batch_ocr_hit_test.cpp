// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_procedures.h"

namespace tavn {

// Maps a point, given in the same coordinates as the window rectangle, to a corner, an edge, the
// caption or the client area; the edges win over the caption.
std::intptr_t batch_ocr_hit_test(WindowRect window, WindowPoint point, std::uint32_t dpi) {
  // A sixteenth of the DPI: 6 pixels at 96 DPI, 9 at 144, where the caption measures 40 and 60.
  const std::int32_t border = static_cast<std::int32_t>(dpi >> 4);
  const std::int32_t caption = static_cast<std::int32_t>(40 * dpi / 96);
  const std::int32_t dx = point.x - window.left;
  const std::int32_t dy = point.y - window.top;
  const std::int32_t width = window.width();
  const std::int32_t height = window.height();
  const bool top = dy < border;
  const bool bottom = dy >= height - border;
  if (dx < border) return top ? kHtTopLeft : bottom ? kHtBottomLeft : kHtLeft;
  if (dx >= width - border) return top ? kHtTopRight : bottom ? kHtBottomRight : kHtRight;
  if (top) return kHtTop;
  if (bottom) return kHtBottom;
  return dy < caption ? kHtCaption : kHtClient;
}

}  // namespace tavn
