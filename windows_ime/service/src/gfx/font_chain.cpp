// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_chain.h"

#include <algorithm>
#include <optional>

namespace tavn {
namespace {

// Asks the store before writing, so the store decides whether this call logs. Both chain builders
// below come here when the regular Chinese face did not load.
void warn_missing_chinese_font(FontStore& store) {
  if (store.first_missing_chinese_font()) store.log().write(LogLevel::Warn, kMissingChineseFontWarning);
}

}  // namespace

bool FontChain::contains(const FontFace* face) const { return std::find(begin(), end(), face) != end(); }

// Ignoring null lets callers pass a load result straight in, and ignoring duplicates lets them
// list a font twice, where the earlier place wins. A full chain drops the face silently.
void FontChain::append(const FontFace* face) {
  if (face == nullptr || contains(face) || size_ == kMaxFaces) return;
  faces_[size_++] = face;
}

void FontChain::insert_before(const FontFace* before, const FontFace* face) {
  if (face == nullptr || contains(face) || size_ == kMaxFaces) return;
  // Searches only the used part of the array; the unused slots hold null and must not match.
  const auto at = std::find(faces_.begin(), faces_.begin() + static_cast<std::ptrdiff_t>(size_), before);
  if (at == faces_.begin() + static_cast<std::ptrdiff_t>(size_)) return;
  // Shifts the tail one place right, copying from the back because source and destination overlap.
  // Inserting x before b turns a, b, c into a, x, b, c. The size check above guarantees the free
  // slot.
  std::copy_backward(at, faces_.begin() + static_cast<std::ptrdiff_t>(size_),
                     faces_.begin() + static_cast<std::ptrdiff_t>(size_) + 1);
  *at = face;
  ++size_;
}

// The order sets the priority: the language's own fonts, the system faces, the remaining
// installation fonts, then emoji.
FontChain font_chain_for_script(FontStore& store, Language language, bool with_emoji) {
  FontChain chain;
  const FontFace* chinese = load_system_cjk_font(store, kChineseSystemFonts);
  const FontFace* latin = load_system_cjk_font(store, kLatinSystemFonts);
  switch (language) {
    case Language::Bo:
      chain.append(load_named_font(store, "Himalaya-I.ttf"));
      chain.append(load_named_font(store, "VessikarTibetanPatch-Regular.ttf"));
      break;
    case Language::Mvf:
      chain.append(load_named_font(store, "OrhonChaganTig.ttf"));
      chain.append(load_named_font(store, "VessikarMongolPatch-Regular.ttf"));
      break;
    case Language::Ug:
    case Language::KkArab:
      chain.append(load_named_font(store, "NotoNaskhArabic-Regular.ttf"));
      break;
    case Language::Latin:
      chain.append(latin);
      chain.append(chinese);
      break;
    case Language::MnCyrl:
    case Language::Zh:
      break;
  }
  // Latin has already added both system faces in the opposite order, with its own face first.
  if (language != Language::Latin) {
    chain.append(chinese);
    chain.append(latin);
  }
  // Fonts the language put first are skipped here as duplicates. With two system faces, five
  // installation fonts, emoji and a bold face a chain reaches 9, within kMaxFaces.
  for (const std::string_view name : kInstallationFonts) chain.append(load_named_font(store, name));
  if (with_emoji) chain.append(load_emoji_face(store));
  if (chinese == nullptr) warn_missing_chinese_font(store);
  return chain;
}

namespace {

FontChain build_ui_fonts(FontStore& store, Language language, bool bold) {
  FontChain chain = font_chain_for_script(store, language, true);
  if (!bold) return chain;
  const FontFace* bold_face = load_system_cjk_font(store, kBoldChineseSystemFonts);
  const FontFace* regular = load_system_cjk_font(store, kChineseSystemFonts);
  // The regular face marks where the bold one goes, so without it the chain stays as it is.
  if (regular == nullptr) {
    warn_missing_chinese_font(store);
    return chain;
  }
  // Does nothing when the bold face did not load, which leaves the regular one in use.
  chain.insert_before(regular, bold_face);
  return chain;
}

// The chains of the last store this thread asked for. A store's entries never change once made,
// so neither do its chains, and one is asked for every text measured or drawn.
struct KeptChains {
  // Counts the languages by the value of Language::Latin, so that has to remain the highest
  // enumerator; a larger one would index past the array.
  static constexpr std::size_t kLanguages = static_cast<std::size_t>(Language::Latin) + 1;
  std::uint64_t store = 0;
  std::array<std::optional<FontChain>, kLanguages * 2> chains;
};

}  // namespace

FontChain ui_fonts_for(FontStore& store, Language language, std::uint8_t weight) {
  thread_local KeptChains kept;
  // Chains hold pointers into their store, so a different identity drops all of them at once.
  // Being per thread, the cache needs no lock.
  if (kept.store != store.identity()) kept = KeptChains{store.identity(), {}};
  const bool bold = weight == 2;
  // Two slots per language, regular then bold: language value 3 uses 6 and 7. Every weight other
  // than 2 shares the regular slot.
  std::optional<FontChain>& chain = kept.chains[static_cast<std::size_t>(language) * 2 + (bold ? 1 : 0)];
  if (!chain) chain = build_ui_fonts(store, language, bold);
  // Returns a copy, so a later call for another store does not change a chain the caller still
  // holds.
  return *chain;
}

}  // namespace tavn
