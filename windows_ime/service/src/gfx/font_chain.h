// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fonts a language's text is drawn with, in the order they are asked for a character: no one
// font covers Tibetan, traditional Mongolian, Arabic-script Uyghur and Kazakh, Cyrillic, Chinese,
// Latin and emoji, and interface text mixes them in one string.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/font_face.h"
#include "gfx/font_store.h"
#include "language/language.h"

namespace tavn {

// The installation's own font files, in the order the chains fall back on them.
inline constexpr std::string_view kInstallationFonts[] = {"Himalaya-I.ttf", "VessikarTibetanPatch-Regular.ttf",
                                                          "OrhonChaganTig.ttf", "VessikarMongolPatch-Regular.ttf",
                                                          "NotoNaskhArabic-Regular.ttf"};

inline constexpr std::string_view kMissingChineseFontWarning = "找不到可用的系统中文字体，中文/西里尔候选将不显示";

// Faces of one store, each at most once (by identity); the first is the primary face, whose
// metrics a shaped text takes. Valid while its store lives; built afresh for every text.
class FontChain {
 public:
  static constexpr std::size_t kMaxFaces = 12;

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const FontFace* const* begin() const { return faces_.data(); }
  const FontFace* const* end() const { return faces_.data() + size_; }
  const FontFace& primary() const { return *faces_[0]; }
  const FontFace* operator[](std::size_t i) const { return faces_[i]; }
  bool contains(const FontFace* face) const;

  // Appends a face that loaded and is not in the chain yet.
  void append(const FontFace* face);
  // Puts face just before `before`; nothing when `before` is not in the chain or face already is.
  void insert_before(const FontFace* before, const FontFace* face);

 private:
  std::array<const FontFace*, kMaxFaces> faces_{};
  std::size_t size_ = 0;
};

FontChain font_chain_for_script(FontStore& store, Language language, bool with_emoji);

// The chain of interface text: with emoji, and for weight 2 the bold Chinese face ahead of the
// regular one, so that it draws every character it has.
FontChain ui_fonts_for(FontStore& store, Language language, std::uint8_t weight);

}  // namespace tavn
