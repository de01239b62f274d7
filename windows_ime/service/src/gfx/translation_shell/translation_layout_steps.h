// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pieces the translation window's layout is computed from, shared by its two modes.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/translation_shell/translation_layout.h"

namespace tavn {

// Design sizes in DIPs turned into whole pixels, each value rounded on its own so that no
// fraction accumulates along a row.
struct TranslationScale {
  float s = 1.0F;
  FontStore* store = nullptr;

  static std::int32_t nearest(float v) { return static_cast<std::int32_t>(std::round(v)); }
  static std::int32_t half_rounded(std::int32_t v) { return nearest(static_cast<float>(v) / 2.0F); }
  std::int32_t r(float dips) const { return nearest(dips * s); }

  // Font sizes in pixels.
  float small() const { return 11.0F * s; }
  float normal() const { return 12.0F * s; }
  float selector() const { return 13.0F * s; }
  float tab() const { return 14.0F * s; }

  // A button fitted to its label: max(ceil(label width at size + padding), minimum).
  std::int32_t fitted(std::string_view label, float size, std::int32_t padding, std::int32_t minimum) const;
};

// What both modes read and write while laying out.
struct TranslationLayoutWork {
  TranslationLayout& out;
  const TranslationStrings& strings;
  const TranslationLayoutFlags& flags;
  TranslationScale px;
  std::int32_t margin = 0;         // M, the outer margin
  std::int32_t content_width = 0;  // cw
  std::int32_t copy_width = 0;     // cpw
  std::int32_t status_height = 0;  // lines × M, 0 without status lines
  std::int32_t input_height = 0;   // filled by the mode

  void add(TranslationControl kind, TranslationRect at, std::uint8_t sub = 0, std::uint64_t index = 0) {
    out.entries.push_back({kind, sub, index, at.x, at.y, at.w, at.h});
  }
  void add_text(std::string_view text, TranslationRect at, TextAlign align) {
    out.text_blocks.push_back({std::string(text), at.x, at.y, at.w, at.h, align});
  }
};

void lay_out_ai_mode(TranslationLayoutWork& work);
void lay_out_translate_mode(TranslationLayoutWork& work);

}  // namespace tavn
