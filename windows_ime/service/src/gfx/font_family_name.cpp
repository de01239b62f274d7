// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_family_name.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include "ime_core/base/utf8.h"
#include "platform/whole_file.h"

namespace tavn {
namespace {

// Finds the family name that a font declares in its SFNT name table. A path is mapped and parsed
// as face 0, the face's name records are walked in table order, and the first accepted record that
// decodes to non-empty UTF-8 is the answer. A failure along the way gives nothing, so a caller
// cannot tell an unreadable file from a font without a family name.
constexpr FT_UShort kFamilyNameId = 1;
constexpr FT_UShort kUnicodePlatform = 0;
constexpr FT_UShort kIsoPlatform = 2;
constexpr FT_UShort kWindowsPlatform = 3;
constexpr FT_UShort kIsoUnicodeEncoding = 1;

// Unicode and Windows names, and ISO names in ISO 10646, are UTF-16 big-endian; the others are
// taken as single bytes (Mac Roman and ISO Latin agree with Latin-1 on the letters of names).
std::string decoded_name(const FT_SfntName& name) {
  std::string text;
  const bool utf16 = name.platform_id == kUnicodePlatform || name.platform_id == kWindowsPlatform ||
                     (name.platform_id == kIsoPlatform && name.encoding_id == kIsoUnicodeEncoding);
  if (!utf16) {
    for (FT_UInt i = 0; i < name.string_len; ++i) append_utf8(text, name.string[i]);
    return text;
  }
  // The i + 1 test drops an odd last byte: a length of 5 reads units at 0 and 2 only.
  for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
    char32_t unit = (char32_t{name.string[i]} << 8) | name.string[i + 1];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < name.string_len) {
      const char32_t low = (char32_t{name.string[i + 2]} << 8) | name.string[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step over i skips the low
        // half already used.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A surrogate left without its partner has no UTF-8 form, so it becomes U+FFFD.
    append_utf8(text, unit >= 0xD800 && unit < 0xE000 ? char32_t{0xFFFD} : unit);
  }
  return text;
}

}  // namespace

std::optional<std::string> face_family_name(const FontFace& face) {
  FT_Face parsed = face.parsed_face();
  const FT_UInt count = FT_Get_Sfnt_Name_Count(parsed);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name{};
    if (FT_Get_Sfnt_Name(parsed, i, &name) != 0) continue;
    if (name.name_id != kFamilyNameId || name.platform_id > 4) continue;
    std::string text = decoded_name(name);
    if (!text.empty()) return text;
  }
  return std::nullopt;
}

std::optional<std::string> font_family_name(const std::filesystem::path& path) {
  auto bytes = map_whole_file(path);
  if (!bytes) return std::nullopt;
  auto face = parse_font_face(std::move(*bytes));
  if (!face) return std::nullopt;
  return face_family_name(**face);
}

}  // namespace tavn
