// SPDX-License-Identifier: Apache-2.0
#include <string>
#include <string_view>

#include "gfx/translation_shell/translation_shell.h"
#include "gfx/translation_shell/translation_texts.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {

bool translation_signed_in(const TranslationWindowState& state) { return window_account_token(state).has_value(); }

bool translation_voice_recording(const TranslationWindowState& state) {
  return state.voice.has_value() && !state.voice->finish_requested;
}

std::string translation_ui_text(const TranslationWindowState& state, std::string_view key) {
  if (!state.app) return localized_text(ui_string_tables(UiLanguage::Zh), key);
  return localized_text(ui_string_tables(current_settings(*state.app)->ui_language), key);
}

TranslationStrings translation_strings(const TranslationWindowState& state) {
  TranslationTextState texts;
  texts.ai_mode = state.ai_mode;
  texts.source_choice = state.source_choice;
  texts.target_choice = state.target_choice;
  texts.voice_recording = translation_voice_recording(state);
  texts.signed_in = translation_signed_in(state);
  texts.replace_selection = state.replace_selection;
  texts.recents_shown = !state.recents.empty();
  texts.confirm_clear_recents = state.confirm_clear_recents;
  texts.status = state.status;
  return translation_texts(ui_string_tables(state.app ? current_settings(*state.app)->ui_language : UiLanguage::Zh),
                           texts);
}

std::optional<std::string> translation_strings_pick(const TranslationStrings& strings, TranslationControl kind,
                                                    std::uint64_t index) {
  if (kind == TranslationControl::input || kind == TranslationControl::result || kind == TranslationControl::recents) {
    return std::nullopt;
  }
  return std::string(translation_control_label(strings, kind, index));
}

ToolWindowColors current_tool_window_colors(const SettingsStore& app) {
  return batch_ocr_colors(*current_settings(app));
}

}  // namespace tavn
