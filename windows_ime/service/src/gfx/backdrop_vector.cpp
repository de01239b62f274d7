// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_vector.h"

#include <algorithm>

namespace tavn {
namespace {

// Turns a catalog pattern into a picture by reading its palette, finding the painter for its kind
// and running it on a new canvas. Palette and kind are checked before the canvas is made, and both
// fail with the same message. The painters call back into the generators here for stars and
// fibres, whose places follow from the seed and the order of the draws.
constexpr std::string_view kBadPattern = "无效的背景图案 ";
constexpr std::size_t kLinenFibres = 900;

// Accepts either case. The largest pair gives 15 * 16 + 15 = 255, so the result fits a byte.
std::optional<std::uint8_t> hex_pair(char high, char low) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const int h = digit(high);
  const int l = digit(low);
  if (h < 0 || l < 0) return std::nullopt;
  return static_cast<std::uint8_t>(h * 16 + l);
}

std::optional<Color> parse_colour(std::string_view text) {
  // The length check comes first, as it keeps the fixed positions below in range.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const auto r = hex_pair(text[1], text[2]);
  const auto g = hex_pair(text[3], text[4]);
  const auto b = hex_pair(text[5], text[6]);
  if (!r || !g || !b) return std::nullopt;
  // "#FF8000" gives 1, about 0.502 and 0, fully opaque.
  return Color{static_cast<float>(*r) / 255.0F, static_cast<float>(*g) / 255.0F, static_cast<float>(*b) / 255.0F,
               1.0F};
}

}  // namespace

std::optional<BackdropPalette> parse_backdrop_palette(std::span<const std::string> entries) {
  if (entries.size() != 5) return std::nullopt;
  BackdropPalette palette;
  for (std::size_t i = 0; i < 5; ++i) {
    const auto colour = parse_colour(entries[i]);
    if (!colour) return std::nullopt;
    palette[i] = *colour;
  }
  return palette;
}

std::vector<BackdropStar> backdrop_stars(std::uint32_t seed, std::size_t count, float field_height) {
  BackdropRandom random(seed);
  std::vector<BackdropStar> stars;
  stars.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // One group of four per star, used in a fixed order; taking more or fewer would move every
    // later star.
    const auto [u1, u2, u3, u4] = random.next_four();
    // A draw of 0.5 gives extent 1.225 and so a size of 2.45; the same draw for alpha gives 0.37.
    const float extent = u3 * 1.25F + 0.6F;
    stars.push_back({u1 * 960.0F, u2 * field_height, 2.0F * extent, std::min(u4 * 0.38F + 0.18F, 1.0F)});
  }
  return stars;
}

std::vector<LinenFibre> linen_fibres(std::uint32_t seed) {
  BackdropRandom random(seed);
  std::vector<LinenFibre> fibres;
  fibres.reserve(kLinenFibres);
  for (std::size_t n = 0; n < kLinenFibres; ++n) {
    const auto [u1, u2, u3, u4] = random.next_four();
    const float x = u1 * 960.0F;
    const float y = u2 * 720.0F;
    const float length = u3 * 24.0F + 4.0F;
    // Fibres run rightwards and nearly level: for draws from 0 to 1 the length is 4 to 28 and the
    // far end is at most 1.5 higher or lower.
    fibres.push_back({{x, y}, {x + length, y + (u4 - 0.5F) * 3.0F}, n % 3 == 0});
  }
  return fibres;
}

Result<Pixmap> paint_vector_backdrop(std::string_view id, const VectorSpec& pattern) {
  const auto palette = parse_backdrop_palette(pattern.palette);
  auto bad = [&] { return fail(std::string(kBadPattern) + std::string(id)); };
  if (!palette) return bad();
  using Painter = void (*)(Pixmap&, const BackdropPalette&, std::uint32_t);
  struct Kind {
    std::string_view name;
    Painter paint;
  };
  // One signature lets the table hold all the painters; those without a seed are wrapped in
  // lambdas that drop it. Names are matched exactly, case included, so a new kind needs a row here
  // and the array size raised.
  static constexpr std::array<Kind, 6> kKinds{{
      {"aurora", paint_aurora},
      {"mist", [](Pixmap& p, const BackdropPalette& c, std::uint32_t) { paint_mist(p, c); }},
      {"linen", paint_linen},
      {"tide", [](Pixmap& p, const BackdropPalette& c, std::uint32_t) { paint_tide(p, c); }},
      {"dusk", paint_dusk},
      {"garden", [](Pixmap& p, const BackdropPalette& c, std::uint32_t) { paint_garden(p, c); }},
  }};
  const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const Kind& k) { return k.name == pattern.kind; });
  if (kind == kKinds.end()) return bad();
  auto canvas = Pixmap::create(kBackdropCanvasWidth, kBackdropCanvasHeight);
  if (!canvas) return fail("out of memory for the backdrop picture");
  kind->paint(*canvas, *palette, pattern.seed);
  return std::move(*canvas);
}

}  // namespace tavn
