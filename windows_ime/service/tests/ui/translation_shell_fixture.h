// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation shell tests share: the layout fixture's generated fonts and English texts,
// tool-window colours that are each a pure colour of their own so a probe tells the painted parts
// apart, and pixel reads in straight bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/translation_shell/translation_shell.h"
#include "translation_layout_fixture.h"

namespace tavn::testdata {

inline Rgba8 opaque(const Color& c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

// Surface white, panel lavender, divider green, hover yellow, text black, muted red, accent blue,
// border cyan.
inline ToolWindowColors probe_colors(bool dark = false) {
  ToolWindowColors colors{};
  colors.surface = {1.0F, 1.0F, 1.0F, 1.0F};
  colors.surface_alt = {0.6F, 0.6F, 1.0F, 1.0F};
  colors.separator = {0.0F, 1.0F, 0.0F, 1.0F};
  colors.hovered = {1.0F, 1.0F, 0.0F, 1.0F};
  colors.text = {0.0F, 0.0F, 0.0F, 1.0F};
  colors.text_muted = {1.0F, 0.0F, 0.0F, 1.0F};
  colors.accent = {0.0F, 0.0F, 1.0F, 1.0F};
  colors.accent_text = {1.0F, 1.0F, 1.0F, 1.0F};
  colors.border = {0.0F, 1.0F, 1.0F, 1.0F};
  colors.pressed = {0.3F, 0.3F, 0.3F, 1.0F};
  colors.theme.dark = dark;
  return colors;
}

inline bool near(Rgba8 a, Rgba8 b, int tolerance = 1) {
  const auto close = [&](std::uint8_t x, std::uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// The colour over an opaque background, as a source-over fill leaves it.
inline Rgba8 blended(const Color& over, const Color& under) {
  const auto mix = [&](float o, float u) { return color_byte(o * over.a + u * (1.0F - over.a)); };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

// How many pixels of the region [x, x + w) × [y, y + h) are exactly the colour.
inline std::size_t count_exact(const Pixmap& picture, Rgba8 colour, std::int32_t x = 0, std::int32_t y = 0,
                               std::int32_t w = INT32_MAX, std::int32_t h = INT32_MAX) {
  std::size_t n = 0;
  const auto right = static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{x} + w, picture.width()));
  const auto bottom = static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{y} + h, picture.height()));
  for (auto py = static_cast<std::uint32_t>(std::max(y, 0)); py < bottom; ++py) {
    for (auto px = static_cast<std::uint32_t>(std::max(x, 0)); px < right; ++px) {
      if (picture.pixel(px, py) == colour) ++n;
    }
  }
  return n;
}

inline bool same_region(const Pixmap& a, const Pixmap& b, const TranslationRect& r) {
  for (std::int32_t y = r.y; y < r.y + r.h; ++y) {
    for (std::int32_t x = r.x; x < r.x + r.w; ++x) {
      const auto px = static_cast<std::uint32_t>(x);
      const auto py = static_cast<std::uint32_t>(y);
      if (a.pixel(px, py) != b.pixel(px, py)) return false;
    }
  }
  return true;
}

}  // namespace tavn::testdata
