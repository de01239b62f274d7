// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a screen capture sees: the desktop's background on each monitor, and the windows' last
// pictures over it, bottom to top, each with its constant alpha. Headless, this is the only
// screen there is, so a capture composes it on demand.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/window_system/window_image.h"
#include "platform/window_system/window_types.h"

namespace tavn {

// Premultiplied 0xAARRGGBB: a plain desktop blue where no background was set, and black between
// and beyond the monitors that have one.
inline constexpr std::uint32_t kDefaultDesktopColour = 0xFF3A6EA5U;
inline constexpr std::uint32_t kOutsideMonitorsColour = 0xFF000000U;

struct ScreenLayer {
  const WindowImage* image = nullptr;  // none or empty: nothing drawn
  std::int32_t x = 0;                  // the picture's top-left corner on the screen
  std::int32_t y = 0;
  std::uint8_t alpha = 255;  // the window's constant alpha over the picture's own
};

// The monitors a capture knows, each with its background: a colour, or a picture drawn at the
// monitor's origin over the default blue, clipped to the monitor. No monitor at all: the whole
// screen is the default blue.
class DesktopBackgrounds {
 public:
  struct Monitor {
    WindowRect rect;
    std::uint32_t colour = kDefaultDesktopColour;
    std::optional<WindowImage> image;  // already over the default blue, so opaque
  };

  // A rectangle set before is replaced in its place; monitors that overlap draw in the order set.
  void set_colour(WindowRect monitor_rect, std::uint32_t premultiplied_colour);
  void set_image(WindowRect monitor_rect, WindowImage image);
  void clear() { monitors_.clear(); }
  const std::vector<Monitor>& monitors() const { return monitors_; }

 private:
  Monitor& monitor_at(WindowRect rect);
  std::vector<Monitor> monitors_;
};

// The screen's pixels inside area (area.width() × area.height(), its top-left at area's corner):
// the backgrounds, then each layer source-over in premultiplied space with its constant alpha,
// clipped to the area. An empty area gives an empty image.
WindowImage compose_screen(WindowRect area, std::span<const ScreenLayer> layers_bottom_to_top,
                           const DesktopBackgrounds& backgrounds);

// The same over the process's desktop backgrounds, which these set (thread-safe).
WindowImage compose_screen(WindowRect area, std::span<const ScreenLayer> layers_bottom_to_top);
void set_desktop_background(WindowRect monitor_rect, std::uint32_t premultiplied_colour);
void set_desktop_background_image(WindowRect monitor_rect, WindowImage image);
void clear_desktop_backgrounds();
// The process's backgrounds over these monitors: each one no background was set for shows the
// default blue, and what lies outside them all is black.
DesktopBackgrounds desktop_backgrounds_of(std::span<const WindowRect> monitor_rects);

}  // namespace tavn
