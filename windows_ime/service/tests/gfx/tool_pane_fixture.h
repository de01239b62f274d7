// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the text pane and label tests share: a store of the generated fonts, whose boxes have
// known advances (Latin 0.5 em, Chinese 1 em, ink from 0.05 em in, 0.7 em high), pure colours
// that tell the pane's parts apart, and ink read back from pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"

namespace tavn::testdata {

class GeneratedFontStore : public ::testing::Test {
 protected:
  static FontFolders& filled(FontFolders& folders) {
    install_every_generated_font(folders);
    return folders;
  }
  FontFolders folders_;
  CapturedLog log_;
  FontStore store_ = filled(folders_).store(log_);
};

inline constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color kRed{1.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color kGreen{0.0F, 1.0F, 0.0F, 1.0F};
inline constexpr Color kBlue{0.0F, 0.0F, 1.0F, 1.0F};

// White surface, green border, blue accent, black text, red muted text: the red channel falls
// from the surface wherever border, accent or text cover it.
inline ToolWindowColors pane_colors() {
  ToolWindowColors colors{};
  colors.surface = kWhite;
  colors.border = kGreen;
  colors.accent = kBlue;
  colors.text = kBlack;
  colors.text_muted = kRed;
  return colors;
}

// Pixel bounds [left, right) × [top, bottom).
struct PixelRegion {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = UINT32_MAX;
  std::uint32_t bottom = UINT32_MAX;
  friend bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

// The smallest region holding every pixel of `region` for which `inked` holds; nothing when none does.
template <class Inked>
std::optional<PixelRegion> ink_bounds(const Pixmap& picture, Inked inked, PixelRegion region = {}) {
  std::optional<PixelRegion> bounds;
  for (std::uint32_t y = region.top; y < std::min(region.bottom, picture.height()); ++y) {
    for (std::uint32_t x = region.left; x < std::min(region.right, picture.width()); ++x) {
      if (!inked(picture.pixel(x, y))) continue;
      if (!bounds) bounds = PixelRegion{x, y, x + 1, y + 1};
      bounds->left = std::min(bounds->left, x);
      bounds->top = std::min(bounds->top, y);
      bounds->right = std::max(bounds->right, x + 1);
      bounds->bottom = std::max(bounds->bottom, y + 1);
    }
  }
  return bounds;
}

inline bool opaque_ink(Rgba8 p) { return p.a > 127; }

}  // namespace tavn::testdata
