// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation and AI window's texts in one interface language, from what they depend on: the
// mode, the chosen languages and the few states that change a caption. The window and anything
// that paints its picture without a window build them the same way.
#include <cstdint>
#include <string>

#include "gfx/translation_shell/translation_records.h"
#include "text_catalog/ui_strings.h"

namespace tavn {

struct TranslationTextState {
  bool ai_mode = false;
  std::uint64_t source_choice = 0;  // 0 automatic, else a row of kTranslationLanguages + 1
  std::uint64_t target_choice = 0;  // a row of kTranslationLanguages
  bool voice_recording = false;     // the microphone button offers to stop
  bool signed_in = false;           // the account badge shows
  bool replace_selection = false;   // the insert button replaces the selection
  bool recents_shown = false;       // the recents list has rows: it offers to clear them
  bool confirm_clear_recents = false;
  std::string status;
};

TranslationStrings translation_texts(const UiTables& tables, const TranslationTextState& state);

}  // namespace tavn
