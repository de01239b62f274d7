// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the translation layout tests share: a store of the generated fonts (Latin 0.5 em, Chinese
// 1 em) and a set of the window's texts in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "../gfx/tool_pane_fixture.h"
#include "gfx/text_shaping.h"
#include "gfx/translation_shell/translation_layout.h"

namespace tavn::testdata {

inline TranslationStrings english_translation_strings() {
  TranslationStrings s;
  s.title = "Translate";
  s.tab_translate = "Translate";
  s.tab_ai = "AI";
  s.mode_text = "Text";
  s.mode_voice = "Voice";
  s.mode_image = "Image";
  s.source_label = "Automatic";
  s.target_label = "English";
  s.swap = "Swap";
  s.close = "Close";
  s.mic = "Speak";
  s.screenshot = "Screenshot";
  s.clear = "Clear";
  s.auto_hint = "Translates as you type";
  s.translate = "Translate";
  s.ai_actions = {"Polish", "Correct", "Expand", "Shorten", "Continue", "Rewrite", "To Chinese", "Ask"};
  s.ai_run = "Run";
  s.sign_in = "Sign in";
  s.account_badge = "Signed in";
  s.ai_input_label = "Your text";
  s.ai_result_label = "Result";
  s.recognized_label = "Recognised text";
  s.result_placeholder = "Nothing yet";
  s.copy = "Copy";
  s.insert = "Insert at the caret";
  s.recents_title = "Recent";
  s.recents_hint = "Double-click to reuse";
  s.clear_recents = "Clear";
  s.cancel_clear = "";
  return s;
}

class TranslationLayoutTest : public GeneratedFontStore {
 protected:
  TranslationLayout lay_out(const TranslationLayoutFlags& flags, std::uint32_t dpi = 96) {
    return translation_text_layout(strings_, 0, dpi, flags, store_);
  }
  // The width a button gets for its label: the label measured as the layout measures it.
  std::int32_t fitted(std::string_view label, float size, float padding, float minimum) {
    return std::max(static_cast<std::int32_t>(std::ceil(text_advance(store_, label, size, 0) + padding)),
                    static_cast<std::int32_t>(minimum));
  }

  TranslationStrings strings_ = english_translation_strings();
};

inline std::vector<const TranslationEntry*> entries_of(const TranslationLayout& layout, TranslationControl kind) {
  std::vector<const TranslationEntry*> found;
  for (const TranslationEntry& entry : layout.entries) {
    if (entry.kind == kind) found.push_back(&entry);
  }
  return found;
}

inline std::optional<TranslationRect> entry_rect(const TranslationLayout& layout, TranslationControl kind) {
  const auto found = entries_of(layout, kind);
  if (found.size() != 1) return std::nullopt;
  return TranslationRect{found[0]->x, found[0]->y, found[0]->w, found[0]->h};
}

inline const TranslationTextBlock* text_block(const TranslationLayout& layout, std::string_view text) {
  for (const TranslationTextBlock& block : layout.text_blocks) {
    if (block.text == text) return &block;
  }
  return nullptr;
}

inline std::ostream& operator<<(std::ostream& out, const TranslationRect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

}  // namespace tavn::testdata

namespace tavn {
// Printed in failures as rectangles rather than bytes.
inline void PrintTo(const TranslationRect& r, std::ostream* out) { testdata::operator<<(*out, r); }
}  // namespace tavn
