// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/screen_capture.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>

namespace tavn {
namespace {

// Rectangles in 64 bits, so that a layer far off the screen or a huge area cannot overflow.
struct Box {
  std::int64_t left = 0;
  std::int64_t top = 0;
  // Right and bottom are exclusive, so the width is right - left.
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

Box box_of(WindowRect rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// Boxes that do not meet need no special case: x 0 to 100 against 200 to 300 gives left 200 and
// right 100, which empty() reports.
Box intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Two 8-bit values, at bits 0-7 and 16-23, each scaled by factor/255 with exact rounding at once.
inline std::uint32_t scale_lanes(std::uint32_t lanes, std::uint32_t factor) {
  // Neither lane can carry into the other: 255 * 255 + 128 is 65153, and the next line adds at
  // most 254, still below 65536. For 128 scaled by 128 the steps give 16512, then 16576, then 64.
  std::uint32_t t = lanes * factor + 0x00800080U;
  t = (t + ((t >> 8) & 0x00FF00FFU)) >> 8;
  return t & 0x00FF00FFU;
}

// A lane above 255 (a source that was not premultiplied) saturates rather than spill over.
inline std::uint32_t saturate_lanes(std::uint32_t lanes) {
  // Two lanes of at most 255 add up to at most 510, so bit 8 alone marks an overflow. A sum of 300
  // (0x12C) has it set, is filled to 0x1FF and masked to 255.
  return (lanes | (((lanes >> 8) & 0x00010001U) * 0xFFU)) & 0x00FF00FFU;
}

// dst = src·α/255 + dst·(1 − srcA·α/255), premultiplied.
inline std::uint32_t source_over(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha) {
  // Red and blue go in one word, alpha and green in the other, which leaves eight spare bits above
  // each value for the arithmetic.
  std::uint32_t src_rb = src & 0x00FF00FFU;
  std::uint32_t src_ag = (src >> 8) & 0x00FF00FFU;
  if (alpha != 255) {
    src_rb = scale_lanes(src_rb, alpha);
    src_ag = scale_lanes(src_ag, alpha);
  }
  // Taken from the alpha after scaling, so an opaque destination stays opaque. White at alpha 128
  // over black becomes 0x80808080 and keeps 127 parts of the black, giving 0xFF808080.
  const std::uint32_t keep = 255 - (src_ag >> 16);
  const std::uint32_t rb = saturate_lanes(src_rb + scale_lanes(dst & 0x00FF00FFU, keep));
  const std::uint32_t ag = saturate_lanes(src_ag + scale_lanes((dst >> 8) & 0x00FF00FFU, keep));
  return rb | (ag << 8);
}

inline void blend_row(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t alpha) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t s = src[i];
    // Tests the whole word, not just the alpha, since a pixel with zero alpha but some colour
    // still adds light. This shortcut and the opaque one below give what source_over would.
    if (s == 0) continue;
    if (alpha == 255 && (s >> 24) == 255) {
      dst[i] = s;
    } else {
      dst[i] = source_over(dst[i], s, alpha);
    }
  }
}

// The screen being composed: its pixels and where its top-left corner is.
struct Canvas {
  // Borrowed: the image must outlive the canvas and keep its size.
  WindowImage& image;
  Box area;

  // Takes screen coordinates, which may be negative, and checks nothing; callers clip to the area
  // first. With the area's corner at (-100, 0) and a width of 200, the pixel at x = -100, y = 1 is
  // word 200.
  std::uint32_t* row(std::int64_t y, std::int64_t x) {
    return image.words.data() + static_cast<std::size_t>((y - area.top) * image.width + (x - area.left));
  }

  void fill(const Box& clip, std::uint32_t colour) {
    for (std::int64_t y = clip.top; y < clip.bottom; ++y) {
      std::fill_n(row(y, clip.left), clip.right - clip.left, colour);
    }
  }

  // The picture with its top-left corner at (x, y), inside clip only (a part of the area).
  void draw(const WindowImage& picture, std::int64_t x, std::int64_t y, std::uint32_t alpha, const Box& clip) {
    if (picture.empty() || alpha == 0) return;
    if (std::uint64_t{picture.width} * picture.height != picture.words.size()) return;  // malformed: skipped
    const Box drawn = intersect(clip, {x, y, x + picture.width, y + picture.height});
    if (drawn.empty()) return;
    const auto count = static_cast<std::size_t>(drawn.right - drawn.left);
    for (std::int64_t row_y = drawn.top; row_y < drawn.bottom; ++row_y) {
      // Skips what the clip cut off above and to the left: a picture at x = -10 clipped at 0
      // starts ten pixels into each row.
      const std::uint32_t* source =
          picture.words.data() + static_cast<std::size_t>((row_y - y) * picture.width + (drawn.left - x));
      blend_row(row(row_y, drawn.left), source, count, alpha);
    }
  }
};

struct ProcessBackgrounds {
  std::mutex mutex;
  DesktopBackgrounds backgrounds;
};

ProcessBackgrounds& process_backgrounds() {
  static ProcessBackgrounds instance;
  return instance;
}

}  // namespace

// Matches on the exact rectangle. The reference holds only until the next new monitor, which may
// move the vector's elements.
DesktopBackgrounds::Monitor& DesktopBackgrounds::monitor_at(WindowRect rect) {
  for (Monitor& monitor : monitors_) {
    if (monitor.rect == rect) return monitor;
  }
  return monitors_.emplace_back(Monitor{rect, kDefaultDesktopColour, std::nullopt});
}

void DesktopBackgrounds::set_colour(WindowRect monitor_rect, std::uint32_t premultiplied_colour) {
  Monitor& monitor = monitor_at(monitor_rect);
  monitor.colour = premultiplied_colour;
  // A picture left in place would be drawn over the new colour.
  monitor.image.reset();
}

void DesktopBackgrounds::set_image(WindowRect monitor_rect, WindowImage image) {
  // Laid over the blue once here, so that each capture copies opaque pixels instead of blending.
  for (std::uint32_t& word : image.words) {
    if ((word >> 24) != 255) word = source_over(kDefaultDesktopColour, word, 255);
  }
  Monitor& monitor = monitor_at(monitor_rect);
  // Shows wherever the picture is smaller than its monitor, and replaces any colour set earlier.
  monitor.colour = kDefaultDesktopColour;
  monitor.image = std::move(image);
}

WindowImage compose_screen(WindowRect area, std::span<const ScreenLayer> layers_bottom_to_top,
                           const DesktopBackgrounds& backgrounds) {
  const Box area_box = box_of(area);
  if (area_box.empty()) return {};
  WindowImage screen;
  screen.width = static_cast<std::uint32_t>(area_box.right - area_box.left);
  screen.height = static_cast<std::uint32_t>(area_box.bottom - area_box.top);
  const auto& monitors = backgrounds.monitors();
  // The starting colour remains wherever no monitor reaches, so the monitors are painted over it
  // and the layers after them.
  screen.words.assign(std::size_t{screen.width} * screen.height,
                      monitors.empty() ? kDefaultDesktopColour : kOutsideMonitorsColour);
  Canvas canvas{screen, area_box};
  for (const auto& monitor : monitors) {
    const Box shown = intersect(box_of(monitor.rect), area_box);
    if (shown.empty()) continue;
    canvas.fill(shown, monitor.colour);
    // Placed at the monitor's own corner, not at the visible part's, so capturing part of a
    // monitor shows the matching part of its picture.
    if (monitor.image) canvas.draw(*monitor.image, monitor.rect.left, monitor.rect.top, 255, shown);
  }
  for (const ScreenLayer& layer : layers_bottom_to_top) {
    if (layer.image != nullptr) canvas.draw(*layer.image, layer.x, layer.y, layer.alpha, area_box);
  }
  return screen;
}

WindowImage compose_screen(WindowRect area, std::span<const ScreenLayer> layers_bottom_to_top) {
  auto& process = process_backgrounds();
  // Held for the whole composition, so a capture never mixes backgrounds from before and after a
  // change; setters wait until it is done.
  std::lock_guard lock(process.mutex);
  return compose_screen(area, layers_bottom_to_top, process.backgrounds);
}

void set_desktop_background(WindowRect monitor_rect, std::uint32_t premultiplied_colour) {
  auto& process = process_backgrounds();
  std::lock_guard lock(process.mutex);
  process.backgrounds.set_colour(monitor_rect, premultiplied_colour);
}

void set_desktop_background_image(WindowRect monitor_rect, WindowImage image) {
  auto& process = process_backgrounds();
  std::lock_guard lock(process.mutex);
  process.backgrounds.set_image(monitor_rect, std::move(image));
}

void clear_desktop_backgrounds() {
  auto& process = process_backgrounds();
  std::lock_guard lock(process.mutex);
  process.backgrounds.clear();
}

DesktopBackgrounds desktop_backgrounds_of(std::span<const WindowRect> monitor_rects) {
  DesktopBackgrounds out;
  // Entered first so that the process's own backgrounds below replace those with an equal
  // rectangle in place, and the rest keep the default.
  for (const WindowRect& rect : monitor_rects) out.set_colour(rect, kDefaultDesktopColour);
  auto& process = process_backgrounds();
  std::lock_guard lock(process.mutex);
  for (const DesktopBackgrounds::Monitor& monitor : process.backgrounds.monitors()) {
    if (monitor.image) {
      // The stored picture is opaque already, so laying it over the blue again changes no pixel.
      out.set_image(monitor.rect, *monitor.image);
    } else {
      out.set_colour(monitor.rect, monitor.colour);
    }
  }
  return out;
}

}  // namespace tavn
