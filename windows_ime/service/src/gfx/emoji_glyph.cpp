// SPDX-License-Identifier: Apache-2.0
// Whether the emoji face has a glyph of its own for an emoji text, for the emoji the sessions and
// the emoji panel offer: a sequence the font does not know still shapes to one glyph when the font
// shows only its first part, and that is not the emoji that was asked for.
#include <unicode/utf8.h>

#include <vector>

#include "gfx/font_store.h"
#include "gfx/text_shaping.h"

namespace tavn {
namespace {

bool joins_a_sequence(UChar32 c) { return c == 0x200D || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F); }

// The bytes before the first joiner, keycap or tag character; nothing when there is none.
std::optional<std::string_view> part_before_joiner(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t offset = 0;
  while (offset < length) {
    const std::int64_t start = offset;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, length, c);
    if (joins_a_sequence(c)) return text.substr(0, static_cast<std::size_t>(start));
  }
  return std::nullopt;
}

}  // namespace

bool emoji_has_own_glyph(FontStore& store, std::string_view text) {
  const FontFace* face = load_emoji_face(store);
  return face != nullptr && face_has_own_emoji_glyph(*face, text);
}

bool face_has_own_emoji_glyph(const FontFace& face, std::string_view text) {
  std::vector<PositionedGlyph> glyphs;
  shape_run(face, text, face.units_per_em(), false, 0.0F, glyphs);
  if (glyphs.size() != 1 || glyphs[0].glyph_id == 0) return false;
  const std::uint16_t glyph = glyphs[0].glyph_id;
  if (const auto before = part_before_joiner(text)) {
    glyphs.clear();
    shape_run(face, *before, face.units_per_em(), false, 0.0F, glyphs);
    if (glyphs.size() == 1 && glyphs[0].glyph_id == glyph) return false;
  }
  return face.glyph_has_ink(glyph);
}

}  // namespace tavn
