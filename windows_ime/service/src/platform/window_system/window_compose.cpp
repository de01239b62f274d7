// SPDX-License-Identifier: Apache-2.0
// A window as the screen shows it: its client picture with its visible children's pictures laid
// over it, each clipped to its parent, and all of it cut to the window's region.
#include <algorithm>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"

namespace tavn {
namespace {

// A picture of the window's client size; what its painting left is copied in as far as it fits
// (a window that never painted is transparent).
WindowImage client_picture(WindowHandle window, const WindowFrame& frame) {
  const WindowRect client = get_client_rect(window).value_or(WindowRect{});
  WindowImage picture;
  picture.width = static_cast<std::uint32_t>(std::max(client.width(), 0));
  picture.height = static_cast<std::uint32_t>(std::max(client.height(), 0));
  picture.words.assign(std::size_t{picture.width} * picture.height, 0);
  const std::uint32_t w = std::min(picture.width, frame.image.width);
  const std::uint32_t h = std::min(picture.height, frame.image.height);
  for (std::uint32_t y = 0; y < h; ++y) {
    const auto from = frame.image.words.begin() + std::size_t{y} * frame.image.width;
    std::copy(from, from + w, picture.words.begin() + std::size_t{y} * picture.width);
  }
  return picture;
}

// The child's picture over the parent's at offset, cut to the parent.
void lay_over(WindowImage& parent, const WindowImage& child, WindowPoint offset) {
  const std::int64_t left = std::max<std::int64_t>(offset.x, 0);
  const std::int64_t top = std::max<std::int64_t>(offset.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{offset.x} + child.width, parent.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{offset.y} + child.height, parent.height);
  for (std::int64_t y = top; y < bottom && left < right; ++y) {
    const auto from = child.words.begin() + (y - offset.y) * child.width + (left - offset.x);
    std::copy(from, from + (right - left), parent.words.begin() + y * parent.width + left);
  }
}

// The window's region cuts its picture: what lies outside is transparent, as the screen leaves it.
void cut_to_region(WindowImage& picture, const WindowRegion& region) {
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const WindowPoint pixel{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
      if (!region_contains(region, pixel)) picture.words[std::size_t{y} * picture.width + x] = 0;
    }
  }
}

std::optional<WindowImage> compose(WindowHandle window) {
  const auto frame = window_frame(window);
  if (!frame) return std::nullopt;
  WindowImage picture = client_picture(window, *frame);
  std::vector<WindowHandle> children = child_windows(window);
  // Children are kept top first: the bottom one is laid first.
  std::reverse(children.begin(), children.end());
  for (const WindowHandle child : children) {
    // Its own visibility: the window composed may itself be hidden.
    if ((get_window_long(child, WindowLong::Style) & kWsVisible) == 0) continue;
    const auto origin = map_window_point(child, window, WindowPoint{0, 0});
    const auto image = compose(child);
    if (origin && image) lay_over(picture, *image, *origin);
  }
  if (const std::optional<WindowRegion> region = window_region(window)) cut_to_region(picture, *region);
  return picture;
}

}  // namespace

std::optional<WindowImage> compose_window_image(WindowHandle window) { return compose(window); }

}  // namespace tavn
