// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the control-shape tests share: a window palette, fresh pixmaps, the premultiplied byte form
// of a colour, the bounds of what was drawn, and the two font stores of the layout tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "../layout/text_test_fonts.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn::settings_paint::testing {

inline ToolWindowColors light_palette(AppTheme theme = AppTheme::Minimal) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, false), theme);
}
inline ToolWindowColors dark_palette(AppTheme theme = AppTheme::Minimal) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, true), theme);
}

inline Pixmap blank(std::uint32_t w, std::uint32_t h) { return *Pixmap::create(w, h); }

inline Pixmap filled(std::uint32_t w, std::uint32_t h, const Color& c) {
  Pixmap p = blank(w, h);
  const Rgba8 px{color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) p.set_pixel(x, y, px);
  return p;
}

inline Rgba8 premultiplied(const Color& c) {
  return {color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
}

// Every channel within the tolerance.
inline ::testing::AssertionResult near_pixel(const Rgba8& got, const Rgba8& want, int tolerance = 0) {
  const auto off = [&](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
    return ::testing::AssertionFailure() << "pixel " << int{got.r} << "," << int{got.g} << "," << int{got.b} << ","
                                         << int{got.a} << " wanted " << int{want.r} << "," << int{want.g} << ","
                                         << int{want.b} << "," << int{want.a} << " ±" << tolerance;
  }
  return ::testing::AssertionSuccess();
}

struct InkBounds {
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  std::uint32_t width() const { return right - left; }
  std::uint32_t height() const { return bottom - top; }
};

// The pixels of the columns x0..x1 and rows y0..y1 (exclusive ends) that differ from the
// background, none when nothing does.
inline std::optional<InkBounds> ink_bounds_in(const Pixmap& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                                              std::uint32_t y1, const Rgba8& background = {}) {
  std::optional<InkBounds> b;
  for (std::uint32_t y = y0; y < std::min(y1, p.height()); ++y) {
    for (std::uint32_t x = x0; x < std::min(x1, p.width()); ++x) {
      if (p.pixel(x, y) == background) continue;
      if (!b) b = InkBounds{x, y, x + 1, y + 1};
      b->left = std::min(b->left, x);
      b->top = std::min(b->top, y);
      b->right = std::max(b->right, x + 1);
      b->bottom = std::max(b->bottom, y + 1);
    }
  }
  return b;
}

inline std::optional<InkBounds> ink_bounds(const Pixmap& p, const Rgba8& background = {}) {
  return ink_bounds_in(p, 0, 0, p.width(), p.height(), background);
}

using settings_layout::testing_fonts::debian_font_store;
using settings_layout::testing_fonts::EmptyFontStore;

}  // namespace tavn::settings_paint::testing
