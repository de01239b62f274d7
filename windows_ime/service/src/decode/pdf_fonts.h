// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fonts MuPDF is given for the text of a PDF that does not embed its fonts: four fallback
// fonts from the program's fonts folder, picked by keywords of the font's name, and MuPDF's own
// standard fonts for every other name.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <mupdf/fitz.h>

#include "decode/source_document.h"

namespace tavn::decode {

// The fallback fonts' files, in slot order (slot 1 first).
inline constexpr std::array<std::string_view, 4> kFallbackFontFiles{
    "NotoSansCJKsc-Regular.otf", "OrhonChaganTig.ttf", "Himalaya-I.ttf", "NotoNaskhArabic-Regular.ttf"};

// 0-based index into kFallbackFontFiles.
using FallbackSlot = std::size_t;

// The slot whose keywords occur in the lower-cased name; nullopt leaves the font to MuPDF's
// standard substitute for its style flags.
std::optional<FallbackSlot> fallback_slot_for_name(std::string_view name);

// The name lower-cased as far as the keywords can tell: ASCII letters, and the two characters
// whose full lower case holds an ASCII letter (U+0130, U+212A).
std::string lower_font_name(std::string_view name);

// The font MuPDF gets for a slot: a new font over the shared buffer, face 0, named by its file
// (MuPDF throws on failure).
fz_font* new_fallback_font(fz_context* context, const FallbackFonts& fonts, FallbackSlot slot);

// While alive, MuPDF's requests for fonts the document does not embed are answered from these
// fonts; afterwards MuPDF falls back to its own.
class ActiveFallbackFonts {
 public:
  ActiveFallbackFonts(fz_context* context, const FallbackFonts& fonts);
  ~ActiveFallbackFonts();
  ActiveFallbackFonts(const ActiveFallbackFonts&) = delete;
  ActiveFallbackFonts& operator=(const ActiveFallbackFonts&) = delete;

 private:
  fz_context* context_;
};

}  // namespace tavn::decode
