// SPDX-License-Identifier: Apache-2.0
#pragma once
// One face of a font file, parsed over the file's bytes, which it owns: FreeType gives its
// outlines and colour bitmaps, HarfBuzz shapes with its own OpenType tables. A face is immutable
// once built, but reading a glyph uses the parser's glyph slot, so a face is used by one thread
// at a time (the thread of its store, or the holder of the process store's lock).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ime_core/base/result.h"
#include "platform/whole_file.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace tavn {

class GlyphCache;

class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 1000 when the font declares 0.
  float units_per_em() const { return units_per_em_; }
  // In font units; the descender is negative below the baseline.
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }

  // The glyph of c in the character map the shaper uses, so that the face a character is given to
  // is the face that draws it; nothing when that map has none.
  bool has_glyph(char32_t c) const;

  // Whether the glyph draws something: an outline whose box is not empty, or, in a face without
  // outlines, a colour bitmap that is not empty.
  bool glyph_has_ink(std::uint32_t glyph) const;

  // The bytes of one table of the face (tag as four characters, "COLR"); empty when it has none.
  std::span<const std::uint8_t> table(const char (&tag)[5]) const;

  // The shaper's font, scaled in font units.
  hb_font_t* shaping_font() const { return shaping_font_; }
  FT_FaceRec_* parsed_face() const { return face_; }

  // What painting keeps of this face's glyphs; it lives and dies with the face.
  GlyphCache& glyph_cache() const { return *glyph_cache_; }

 private:
  friend Result<std::unique_ptr<FontFace>> parse_font_face(FileBytes bytes, unsigned face_index);
  FontFace() = default;

  FileBytes bytes_;
  unsigned face_index_ = 0;
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* shaping_font_ = nullptr;
  float units_per_em_ = 1000.0F;
  float ascender_ = 0.0F;
  float descender_ = 0.0F;
  std::unique_ptr<GlyphCache> glyph_cache_;
};

// The face at face_index of a font file or collection; fails when the parser rejects the bytes.
Result<std::unique_ptr<FontFace>> parse_font_face(FileBytes bytes, unsigned face_index = 0);
inline Result<std::unique_ptr<FontFace>> parse_font_face(std::vector<std::uint8_t> bytes, unsigned face_index = 0) {
  return parse_font_face(FileBytes(std::move(bytes)), face_index);
}

}  // namespace tavn
