// SPDX-License-Identifier: Apache-2.0
// The window's side of saving a recent translation: the entry built from its language choices,
// the file changed under its lock, and the saved list shown.
#include <string>

#include "store/translation_recents_file.h"
#include "ui/translation_recents_save.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"
#include "ui/ui_log.h"

namespace tavn {

void save_translate_recents(TranslationWindowState& state, std::string_view source_text, std::string_view result,
                            std::string_view engine) {
  if (is_blank(source_text) || is_blank(result)) return;
  if (state.target_choice >= kTargetChoiceCount) return;
  const bool automatic = state.source_choice == 0 || state.source_choice >= kSourceChoiceCount;
  Recent entry;
  entry.src = std::string(source_text);
  entry.dst = std::string(result);
  entry.from = std::string(engine);
  entry.source_lang = automatic ? "auto" : std::string(kTranslationLanguages[state.source_choice - 1].code);
  entry.target_lang = std::string(kTranslationLanguages[state.target_choice].code);

  Result<std::vector<Recent>> saved = add_translate_recent(window_data_dir(state), entry, ui_log());
  if (!saved) {
    set_translation_status(state, saved.error(), true);
    return;
  }
  state.recents = std::move(*saved);
  state.recents_selected.reset();
  state.recents_hover.reset();
  state.recents_scroll = 0.0F;
  refresh_translation_layout(state);
  update_recents_accessible_name(state);
}

}  // namespace tavn
