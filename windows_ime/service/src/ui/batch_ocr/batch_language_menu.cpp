// SPDX-License-Identifier: Apache-2.0
// The language button's menu: a change that would clear recognised text asks first.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/window_system/window_geometry.h"
#include "store/settings_store.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_overlay.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/batch_ocr/batch_recognition_languages.h"
#include "ui/selection_menu.h"

namespace tavn {

// Shows the recognition languages under the button and acts on the choice. With no recognised text
// in the view the change starts at once; otherwise the chosen code is stored in the window and the
// card is shown, leaving the change to confirm_overlay.
void open_language_menu(BatchOcrWindow& window) {
  if (!window.context || !window.batch) return;
  const std::optional<WindowHandle> button = batch_ocr_child(window, kBatchLanguageId);
  // A missing button or an unreadable rectangle still opens the menu, anchored to an empty
  // rectangle.
  const WindowRect anchor = button ? get_window_rect(*button).value_or(WindowRect{}) : WindowRect{};
  std::vector<std::string> labels;
  // Labels keep the order of kRecognitionLanguages, so the index the menu returns is also the
  // index of the language in that table.
  for (const RecognitionLanguage& language : kRecognitionLanguages) {
    labels.push_back(batch_ocr_text(window, language.name_key));
  }
  const MenuOutcome outcome =
      selection_menu_run(window.hwnd, anchor, labels, recognition_language_index(window.view.language_code),
                         std::nullopt, *current_settings(*window.context));
  if (outcome.status != MenuStatus::Chosen || !outcome.index || *outcome.index >= kRecognitionLanguages.size()) return;
  const std::string code(kRecognitionLanguages[*outcome.index].code);
  // Choosing the current language again must not start a new reading of the job.
  if (code == window.view.language_code) return;
  const bool has_text = std::ranges::any_of(window.view.rows, [](const BatchOcrViewRow& row) { return !row.result_text.empty(); });
  if (has_text) {
    // The change throws the recognised text away: the card asks, confirm_overlay runs it.
    window.overlay = BatchOverlay::ChangeLanguage;
    // confirm_overlay takes the code from here, as the local one is gone by the time the card is
    // answered.
    window.overlay_language = code;
    apply_overlay(window);
    return;
  }
  // A refusal, for instance while the job is busy, is shown as a toast; the refresh follows in
  // both cases.
  if (Result<void> changed = batch_ocr_language_picker(window.batch, code); !changed) show_toast(window, changed.error());
  refresh_batch_ocr_window(window);
}

}  // namespace tavn
