// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_face.h"

#include "gfx/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <cstring>
#include <utility>
#include <optional>
#include <span>
#include <string>

namespace tavn {
namespace {

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The offset of the face's table directory; nothing when the bytes are too short to hold it.
std::optional<std::size_t> table_directory(std::span<const std::uint8_t> bytes, unsigned face_index) {
  if (bytes.size() < 12) return std::nullopt;
  if (std::memcmp(bytes.data(), "ttcf", 4) != 0) {
    if (face_index != 0) return std::nullopt;
    return 0;
  }
  const std::uint32_t faces = read_u32(bytes, 8);
  if (face_index >= faces || 12 + std::size_t{face_index} * 4 + 4 > bytes.size()) return std::nullopt;
  return read_u32(bytes, 12 + std::size_t{face_index} * 4);
}

// FreeType refuses a font whose head declares 0 units per em, where the font is to be read as if
// it declared 1000: the face's own copy of the bytes is set so before it is parsed.
void declare_zero_units_per_em_as_1000(std::span<std::uint8_t> bytes, unsigned face_index) {
  const auto directory = table_directory(bytes, face_index);
  if (!directory || *directory + 12 > bytes.size()) return;
  const std::size_t tables = (std::size_t{bytes[*directory + 4]} << 8) | bytes[*directory + 5];
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = *directory + 12 + i * 16;
    if (record + 16 > bytes.size()) return;
    if (std::memcmp(bytes.data() + record, "head", 4) != 0) continue;
    const std::size_t head = read_u32(bytes, record + 8);
    if (read_u32(bytes, record + 12) < 20 || head + 20 > bytes.size()) return;
    if (bytes[head + 18] == 0 && bytes[head + 19] == 0) {
      bytes[head + 18] = 1000 >> 8;
      bytes[head + 19] = 1000 & 0xFF;
    }
    return;
  }
}

std::string freetype_error(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text != nullptr ? std::string(text) : "FreeType error " + std::to_string(error);
}

}  // namespace

FontFace::~FontFace() {
  if (shaping_font_ != nullptr) hb_font_destroy(shaping_font_);
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

std::span<const std::uint8_t> FontFace::table(const char (&tag)[5]) const {
  const std::span<const std::uint8_t> bytes = bytes_.bytes();
  const auto directory = table_directory(bytes, face_index_);
  if (!directory || *directory + 12 > bytes.size()) return {};
  const std::size_t tables = (std::size_t{bytes[*directory + 4]} << 8) | bytes[*directory + 5];
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = *directory + 12 + i * 16;
    if (record + 16 > bytes.size()) return {};
    if (std::memcmp(bytes.data() + record, tag, 4) != 0) continue;
    const std::size_t offset = read_u32(bytes, record + 8);
    const std::size_t length = read_u32(bytes, record + 12);
    if (offset > bytes.size() || length > bytes.size() - offset) return {};
    return bytes.subspan(offset, length);
  }
  return {};
}

bool FontFace::has_glyph(char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(shaping_font_, c, &glyph) && glyph != 0;
}

bool FontFace::glyph_has_ink(std::uint32_t glyph) const {
  if (FT_IS_SCALABLE(face_)) {
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return false;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    return box.xMax > box.xMin && box.yMax > box.yMin;
  }
  // A bitmap font (the colour emoji face of Linux): its glyphs are pictures of the first strike.
  if (face_->num_fixed_sizes < 1 || FT_Select_Size(face_, 0) != 0) return false;
  // The picture's size is all that is asked: its pixels are left undecoded.
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_COLOR | FT_LOAD_BITMAP_METRICS_ONLY) != 0) return false;
  const FT_GlyphSlot slot = face_->glyph;
  return slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA &&
         slot->bitmap.width > 0 && slot->bitmap.rows > 0;
}

Result<std::unique_ptr<FontFace>> parse_font_face(FileBytes bytes, unsigned face_index) {
  std::unique_ptr<FontFace> face(new FontFace());
  face->glyph_cache_ = std::make_unique<GlyphCache>();
  face->bytes_ = std::move(bytes);
  face->face_index_ = face_index;
  declare_zero_units_per_em_as_1000(face->bytes_.bytes(), face_index);
  if (FT_Error error = FT_Init_FreeType(&face->library_); error != 0) {
    face->library_ = nullptr;
    return fail(freetype_error(error));
  }
  const std::span<const std::uint8_t> bytes_of_face = std::as_const(face->bytes_).bytes();
  if (FT_Error error = FT_New_Memory_Face(face->library_, bytes_of_face.data(),
                                          static_cast<FT_Long>(bytes_of_face.size()),
                                          static_cast<FT_Long>(face_index), &face->face_);
      error != 0) {
    face->face_ = nullptr;
    return fail(freetype_error(error));
  }
  hb_face_t* shaping_face = hb_ft_face_create_referenced(face->face_);
  face->shaping_font_ = hb_font_create(shaping_face);
  hb_face_destroy(shaping_face);
  // HarfBuzz's own OpenType functions: its cmap choice, and advances in font units with their
  // variation deltas, also for a face FreeType can only draw as bitmaps.
  hb_ot_font_set_funcs(face->shaping_font_);
  const unsigned upem = hb_face_get_upem(hb_font_get_face(face->shaping_font_));
  const int scale = static_cast<int>(upem);
  hb_font_set_scale(face->shaping_font_, scale, scale);
  face->units_per_em_ = upem == 0 ? 1000.0F : static_cast<float>(upem);
  if (FT_IS_SCALABLE(face->face_)) {
    face->ascender_ = static_cast<float>(face->face_->ascender);
    face->descender_ = static_cast<float>(face->face_->descender);
  } else {
    // FreeType gives a bitmap font no metrics in font units; the shaper reads them from its tables.
    hb_font_extents_t extents{};
    hb_font_get_h_extents(face->shaping_font_, &extents);
    face->ascender_ = static_cast<float>(extents.ascender);
    face->descender_ = static_cast<float>(extents.descender);
  }
  return face;
}

}  // namespace tavn
