// SPDX-License-Identifier: Apache-2.0
// The rounded-rectangle test of a window region, as CreateRoundRectRgn's shape: a rectangle whose
// corners are quarters of an ellipse of the given width and height.
#include <algorithm>

#include "platform/window_system/window_geometry.h"

namespace tavn {

bool region_contains(const WindowRegion& region, WindowPoint pixel) {
  const WindowRect& r = region.rect;
  if (!r.contains(pixel)) return false;
  // The ellipse never exceeds the rectangle.
  const double rx = std::min(region.ellipse_width, r.width()) / 2.0;
  const double ry = std::min(region.ellipse_height, r.height()) / 2.0;
  if (rx <= 0.0 || ry <= 0.0) return true;
  const double px = pixel.x + 0.5;
  const double py = pixel.y + 0.5;
  // The centre of the corner's ellipse nearest to the pixel; a pixel beyond it along both axes lies
  // in the corner and must be inside the quarter ellipse.
  const double cx = std::clamp(px, r.left + rx, r.right - rx);
  const double cy = std::clamp(py, r.top + ry, r.bottom - ry);
  const double dx = (px - cx) / rx;
  const double dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace tavn
