#include "gfx/font_store.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/ustring.h>

#include <string>

namespace tavn {
namespace {

constexpr std::size_t kMaxEmojiUnits = 128;

// The text in UTF-16, with U+FE0F put back after each emoji character that shows as text by
// default: CLDR and many keyboards write sequences without it ("🧎‍♂" for "🧎‍♂️"), and an
// emoji face draws both alike.
bool qualified_units(std::string_view text, UChar* units, std::int32_t& length) {
  length = 0;
  std::int32_t offset = 0;
  const auto size = static_cast<std::int32_t>(text.size());
  while (offset < size) {
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, size, c);
    if (c < 0 || length + 3 > static_cast<std::int32_t>(kMaxEmojiUnits)) return false;
    U16_APPEND_UNSAFE(units, length, c);
    UChar32 next = -1;
    if (offset < size) {
      std::int32_t peek = offset;
      U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), peek, size, next);
    }
    const bool text_default = u_hasBinaryProperty(c, UCHAR_EMOJI) && !u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION);
    if (text_default && next != 0xFE0F && !(next >= 0 && u_hasBinaryProperty(next, UCHAR_EMOJI_MODIFIER))) {
      units[length++] = 0xFE0F;
    }
  }
  return true;
}

class HeadlessFontStore final : public FontStore {
 public:
  bool draws_as_one_emoji_glyph(std::string_view text) override {
    if (text.empty() || text.size() > kMaxEmojiUnits) return false;
    UChar units[kMaxEmojiUnits];
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units, static_cast<std::int32_t>(kMaxEmojiUnits), &length, text.data(),
                  static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status) || length > static_cast<std::int32_t>(kMaxEmojiUnits)) return false;
    if (u_stringHasBinaryProperty(units, length, UCHAR_RGI_EMOJI)) return true;
    return qualified_units(text, units, length) && u_stringHasBinaryProperty(units, length, UCHAR_RGI_EMOJI);
  }
};

}  // namespace

bool font_store_load_all(FontStore& store, std::string_view text) { return store.draws_as_one_emoji_glyph(text); }

std::unique_ptr<FontStore> make_headless_font_store() { return std::make_unique<HeadlessFontStore>(); }

SharedFontStore& process_font_store() {
  static SharedFontStore store(make_headless_font_store());
  return store;
}

bool emoji_font_draws(SharedFontStore& fonts, std::string_view text) {
  auto guard = fonts.lock();
  if (!guard || !**guard) return false;
  return font_store_load_all(***guard, text);
}

}  // namespace tavn
