#include "gfx/font_store.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>

namespace tavn {
namespace {

class HeadlessFontStore final : public FontStore {
 public:
  bool draws_as_one_emoji_glyph(std::string_view text) override {
    if (text.empty() || text.size() > 256) return false;
    UChar units[512];
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units, 512, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    if (U_FAILURE(status) || length > 512) return false;
    return u_stringHasBinaryProperty(units, length, UCHAR_RGI_EMOJI);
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
