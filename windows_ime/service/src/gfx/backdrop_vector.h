// SPDX-License-Identifier: Apache-2.0
#pragma once
// The six backdrops painted by program (aurora, mist, linen, tide, dusk, garden): each a
// 960 × 720 picture from five colours and a seed.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/backdrop_canvas.h"
#include "gfx/backdrop_catalog.h"
#include "gfx/pixmap.h"
#include "ime_core/base/result.h"

namespace tavn {

using BackdropPalette = std::array<Color, 5>;

// Exactly five colours, each "#" and six hexadecimal digits; nothing otherwise.
std::optional<BackdropPalette> parse_backdrop_palette(std::span<const std::string> entries);

// The picture of a pattern item; fails with "无效的背景图案 <id>" for a bad palette or an unknown
// kind.
Result<Pixmap> paint_vector_backdrop(std::string_view id, const VectorSpec& pattern);

// Where the seeded details fall, so that what a seed changes can be told apart from the rest.
struct BackdropStar {
  float x = 0.0F;
  float y = 0.0F;
  float size = 0.0F;
  float alpha = 0.0F;
};
std::vector<BackdropStar> backdrop_stars(std::uint32_t seed, std::size_t count, float field_height);

struct LinenFibre {
  Point from;
  Point to;
  bool light = false;  // every third, from the first, in the lightest colour
};
std::vector<LinenFibre> linen_fibres(std::uint32_t seed);

// The kinds, each onto a transparent canvas of 960 × 720.
void paint_aurora(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed);
void paint_mist(Pixmap& canvas, const BackdropPalette& c);
void paint_linen(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed);
void paint_tide(Pixmap& canvas, const BackdropPalette& c);
void paint_dusk(Pixmap& canvas, const BackdropPalette& c, std::uint32_t seed);
void paint_garden(Pixmap& canvas, const BackdropPalette& c);

}  // namespace tavn
