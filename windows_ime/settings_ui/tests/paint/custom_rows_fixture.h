// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the custom-row and keyboard tests share: the window palettes, font stores, and pixel
// reading (a colour as the bytes a fill leaves, the strongest ink in a box, the box of changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "log/log_sink.h"
#include "model/page_model.h"

namespace tavn::settings_paint::testing {

inline ToolWindowColors window_palette(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Minimal, dark), AppTheme::Minimal);
}

struct EmptyFonts {
  testdata::FontFolders folders;
  NullLogSink log;
  FontStore fonts = folders.store(log);
};

// Debian's fonts, installed once for the test program.
inline FontStore& debian_fonts() {
  struct Store {
    testdata::FontFolders folders;
    bool installed = (testdata::install_every_debian_font(folders), true);
    NullLogSink log;
    FontStore fonts = folders.store(log);
  };
  static Store store;
  return store.fonts;
}

inline Pixmap blank(std::uint32_t width, std::uint32_t height) { return *Pixmap::create(width, height); }

inline Rgba8 filled(Pixmap& target, const Color& colour) {
  for (auto& word : target.words()) {
    word = pack_pixel(Rgba8{color_byte(colour.r), color_byte(colour.g), color_byte(colour.b), 255});
  }
  return target.pixel(0, 0);
}

// The colour at alpha over an opaque pixel (or over nothing), premultiplied.
inline Rgba8 over(const Color& colour, float alpha, Rgba8 under = {}) {
  auto channel = [&](float c, std::uint8_t u) {
    return static_cast<std::uint8_t>(std::lround(c * alpha * 255.0F + u * (1.0F - alpha)));
  };
  return {channel(colour.r, under.r), channel(colour.g, under.g), channel(colour.b, under.b),
          static_cast<std::uint8_t>(std::lround(alpha * 255.0F + under.a * (1.0F - alpha)))};
}
inline Rgba8 opaque(const Color& colour) { return over(colour, 1.0F); }

inline int distance(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

inline ::testing::AssertionResult pixel_is(const Pixmap& p, float x, float y, Rgba8 want, int tolerance = 2) {
  const auto px = static_cast<std::uint32_t>(x);
  const auto py = static_cast<std::uint32_t>(y);
  const Rgba8 got = p.pixel(px, py);
  if (distance(got, want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << px << "," << py << " got " << int(got.r) << "," << int(got.g)
                                       << "," << int(got.b) << "," << int(got.a) << " want " << int(want.r) << ","
                                       << int(want.g) << "," << int(want.b) << "," << int(want.a);
}

// The pixel of the box that lies farthest from the background: a glyph's fully covered ink.
inline Rgba8 strongest_ink(const Pixmap& p, const settings_layout::Rect& box, Rgba8 background) {
  Rgba8 best = background;
  for (auto y = static_cast<std::uint32_t>(std::max(box.y, 0.0F)); y < std::min<float>(box.bottom(), p.height()); ++y) {
    for (auto x = static_cast<std::uint32_t>(std::max(box.x, 0.0F)); x < std::min<float>(box.right(), p.width());
         ++x) {
      if (distance(p.pixel(x, y), background) > distance(best, background)) best = p.pixel(x, y);
    }
  }
  return best;
}

// The smallest box holding every pixel where the two pictures differ; none when they are equal.
inline std::optional<settings_layout::Rect> changed_box(const Pixmap& a, const Pixmap& b, int tolerance = 0) {
  std::uint32_t left = a.width(), top = a.height(), right = 0, bottom = 0;
  for (std::uint32_t y = 0; y < a.height(); ++y) {
    for (std::uint32_t x = 0; x < a.width(); ++x) {
      if (distance(a.pixel(x, y), b.pixel(x, y)) <= tolerance) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (right == 0) return std::nullopt;
  return settings_layout::Rect{float(left), float(top), float(right - left), float(bottom - top)};
}

// A layout holding just these row rectangles, each row outside any card.
inline settings_layout::PageLayout layout_of(const std::vector<settings_layout::Rect>& rows) {
  settings_layout::PageLayout layout;
  for (const settings_layout::Rect& rect : rows) {
    layout.row_rects.push_back(rect);
    layout.tip_icons.emplace_back();
    layout.row_labels.emplace_back();
    layout.row_details.emplace_back();
    layout.row_blocks.emplace_back();
    layout.row_groups.push_back(-1);
  }
  return layout;
}

inline settings_model::PageRow row_of(settings_model::RowKind kind, std::string_view id = "row") {
  settings_model::PageRow row;
  row.kind = std::move(kind);
  row.id = id;
  return row;
}

// The box of every pixel that is not transparent.
inline std::optional<settings_layout::Rect> ink_box(const Pixmap& p) {
  const Pixmap empty = *Pixmap::create(p.width(), p.height());
  return changed_box(p, empty);
}

}  // namespace tavn::settings_paint::testing
