// SPDX-License-Identifier: Apache-2.0
#include "gfx/glyph_cache.h"

#include <bit>
#include <utility>

namespace tavn {

// Keeps three independent maps for one face: coverage by packed key, and bitmaps and outline boxes
// by glyph. A caller tries a find method first and on null computes the value and passes it to the
// matching keep method. For bitmaps and boxes an empty optional is itself a kept answer.
std::uint64_t GlyphCache::coverage_key(std::uint16_t glyph, float scale, std::uint32_t x64, std::uint32_t y64) {
  // From the top: 32 bits of scale, 16 of glyph, 6 of x and 6 of y. Glyph 5 at offset (32, 16)
  // fills the low 28 bits with 20480 + 2048 + 16 = 22544.
  return (std::uint64_t{std::bit_cast<std::uint32_t>(scale)} << 28) | (std::uint64_t{glyph} << 12) |
         (std::uint64_t{x64 & 63U} << 6) | std::uint64_t{y64 & 63U};
}

const GlyphCoverage* GlyphCache::find_coverage(std::uint64_t key) const {
  const auto found = coverage_.find(key);
  return found == coverage_.end() ? nullptr : &found->second;
}

const GlyphCoverage& GlyphCache::keep_coverage(std::uint64_t key, GlyphCoverage coverage) {
  // Clearing ends every reference and pointer handed out from this map, so none may be held across
  // a keep call.
  if (coverage_.size() >= kGlyphCacheEntries) coverage_.clear();
  return coverage_.insert_or_assign(key, std::move(coverage)).first->second;
}

const std::optional<BitmapGlyph>* GlyphCache::find_bitmap(std::uint16_t glyph) const {
  const auto found = bitmaps_.find(glyph);
  return found == bitmaps_.end() ? nullptr : &found->second;
}

const std::optional<BitmapGlyph>& GlyphCache::keep_bitmap(std::uint16_t glyph, std::optional<BitmapGlyph> bitmap) {
  if (bitmaps_.size() >= kGlyphCacheEntries) bitmaps_.clear();
  return bitmaps_.insert_or_assign(glyph, std::move(bitmap)).first->second;
}

const std::optional<Rect>* GlyphCache::find_outline_box(std::uint16_t glyph) const {
  const auto found = outline_boxes_.find(glyph);
  return found == outline_boxes_.end() ? nullptr : &found->second;
}

const std::optional<Rect>& GlyphCache::keep_outline_box(std::uint16_t glyph, std::optional<Rect> box) {
  if (outline_boxes_.size() >= kGlyphCacheEntries) outline_boxes_.clear();
  return outline_boxes_.insert_or_assign(glyph, box).first->second;
}

}  // namespace tavn
