// SPDX-License-Identifier: Apache-2.0
#include "window/window_option_rows.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/translate_page.h"
#include "window/activation.h"
#include "window/job_starters.h"
#include "window/page_jobs.h"
#include "window/page_navigation.h"
#include "window/recording_actions.h"
#include "window/row_action_jobs.h"
#include "window/translate_starters.h"
#include "window/window_choices.h"

namespace tavn::settings_window {
namespace {

// The translate page's image mode, in which an open document's pages are translated.
constexpr std::uint8_t kImageMode = 2;
// pdf_state of a window without an open document.
constexpr std::uint8_t kNoDocument = 2;

void choose_translation_language(SettingsWindowState& state) {
  switch (translation_choice_step(state)) {
    // The input is translated again through the same job the Translate button starts.
    case TranslationChoiceStep::TranslateInput:
      if (const auto& job = row_action_jobs().translate) job(state, text_field_by_id(state, settings_model::kTranslateInputId));
      break;
    case TranslationChoiceStep::RetranslateDocument: retranslate_document(state); break;
    case TranslationChoiceStep::Redraw: break;
  }
  refresh_page(state);
}

void choose_phrase_tab(SettingsWindowState& state, std::uint64_t option) {
  state.page_data.phrase_tab_clipboard = option == 1;
  state.scroll_offset = 0.0F;
  refresh_page(state);
}

// The try-out language, and the service switched to it; options past the three are only kept.
void choose_input_language(SettingsWindowState& state, std::uint64_t option) {
  const std::optional<Language> language = three_language_option(option);
  if (!language) return;
  state.tryout_language = *language;
  refresh_page(state);
  start_activate_language_job(*language);
}

void choose_keyboard_language(SettingsWindowState& state, std::uint64_t option) {
  state.page_data.preview_language = three_language_option(option);
  refresh_page(state);
}

// The list shown was the previous language's: it goes before the new one is asked for.
void choose_wordpack_language(SettingsWindowState& state) {
  state.wordpack_snapshot.reset();
  state.page_data.wordpack_state.reset();
  state.page_data.wordpack_error.clear();
  state.page_data.hotwords_line.clear();
  refresh_page(state);
  if (const auto& list = page_job_starters().wordpack_list) list(state, !state.settings.offline_mode);
}

// Whatever the previous mode was doing is stale: its results are dropped and a recording ends.
void choose_translate_mode(SettingsWindowState& state, std::uint64_t option) {
  ++state.jobs.translation_generation;
  state.page_data.translating = false;
  cancel_press_and_hold(state);
  end_recording(state);
  state.page_data.translate_mode =
      static_cast<std::uint8_t>(std::min<std::uint64_t>(option, std::numeric_limits<std::uint8_t>::max()));
  state.scroll_offset = 0.0F;
  refresh_page(state);
}

}  // namespace

TranslationChoiceStep translation_choice_step(const SettingsWindowState& state) {
  if (state.page_data.pdf_state != kNoDocument && state.page_data.translate_mode == kImageMode) {
    return TranslationChoiceStep::RetranslateDocument;
  }
  if (!text_field_by_id(state, settings_model::kTranslateInputId).empty() && !state.page_data.translating) {
    return TranslationChoiceStep::TranslateInput;
  }
  return TranslationChoiceStep::Redraw;
}

void apply_window_option(SettingsWindowState& state, std::string_view row_id, std::uint64_t option) {
  const auto stored = state.option_choices.find(std::string(row_id));
  const bool changed = stored == state.option_choices.end() || stored->second != option;
  state.option_choices.insert_or_assign(std::string(row_id), option);
  if (row_id == "ux.opt.tr_src" || row_id == "ux.opt.tr_dst") {
    // Re-picking the language already chosen keeps the document's translations and asks nothing.
    if (changed) {
      choose_translation_language(state);
    } else {
      refresh_page(state);
    }
  } else if (row_id == "ux.opt.phrase_tab") {
    choose_phrase_tab(state, option);
  } else if (row_id == "ux.opt.input_lang") {
    choose_input_language(state, option);
  } else if (row_id == "ux.opt.keyboard_lang") {
    choose_keyboard_language(state, option);
  } else if (row_id == "ux.opt.wordpack_lang") {
    choose_wordpack_language(state);
  } else if (row_id == "ux.opt.translate_mode") {
    choose_translate_mode(state, option);
  }
}

}  // namespace tavn::settings_window
