// SPDX-License-Identifier: Apache-2.0
#pragma once
// What painting keeps of one face's glyphs, as the same characters are drawn on every key: the
// coverage of an outline glyph at a size and a 1/64-pixel offset, the decoded picture of a
// colour bitmap glyph, and the box of an outline, which every text measured by its ink asks for. Each face owns its cache and, like the face, is used by one thread at a time.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "gfx/path.h"
#include "gfx/pixmap.h"

namespace tavn {

// One run of equally covered pixels on a row; x and y in pixels from the glyph's origin pixel,
// y growing downwards.
struct CoverageSpan {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t length = 0;
  std::uint8_t coverage = 0;
};
using GlyphCoverage = std::vector<CoverageSpan>;

// A colour bitmap glyph as its strike holds it, with its bearings in strike pixels.
struct BitmapGlyph {
  Pixmap picture;
  float left = 0.0F;
  float top = 0.0F;
};

// Past this many entries a list starts again empty: the glyphs of a few pages fit many times over.
inline constexpr std::size_t kGlyphCacheEntries = 4096;

class GlyphCache {
 public:
  // glyph, the size's bit pattern and the offset in 1/64 pixel (0..63 each way) as one key.
  static std::uint64_t coverage_key(std::uint16_t glyph, float scale, std::uint32_t x64, std::uint32_t y64);

  const GlyphCoverage* find_coverage(std::uint64_t key) const;
  const GlyphCoverage& keep_coverage(std::uint64_t key, GlyphCoverage coverage);

  // Null when the glyph was never decoded; else its picture, or nothing for a glyph that has none.
  const std::optional<BitmapGlyph>* find_bitmap(std::uint16_t glyph) const;
  const std::optional<BitmapGlyph>& keep_bitmap(std::uint16_t glyph, std::optional<BitmapGlyph> bitmap);

  // Null when the glyph's outline was never measured; else its box, or nothing when it has none.
  const std::optional<Rect>* find_outline_box(std::uint16_t glyph) const;
  const std::optional<Rect>& keep_outline_box(std::uint16_t glyph, std::optional<Rect> box);

  std::size_t coverage_count() const { return coverage_.size(); }

 private:
  std::unordered_map<std::uint64_t, GlyphCoverage> coverage_;
  std::unordered_map<std::uint16_t, std::optional<BitmapGlyph>> bitmaps_;
  std::unordered_map<std::uint16_t, std::optional<Rect>> outline_boxes_;
};

}  // namespace tavn
