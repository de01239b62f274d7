// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_control_states.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "language/language.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_main_button.h"
#include "ui/window_text.h"

namespace tavn {
namespace {

// Brings the window's child controls into line with the view it last read, without reading the job
// itself. Captions come from the text catalog: the table here holds those that stay the same in
// every state, while the choose-images, progress, message, language and main button texts are
// worked out on each call. Enabling follows the selection, the running flag and the finished
// count; visibility follows the rows, the results and the message. Controls are reached by id
// through small helpers that skip a missing child. While a card is up nothing gets shown, so the
// functions that set visibility have to run again once it is gone.
constexpr std::pair<std::uint64_t, std::string_view> kFixedCaptions[] = {
    {kBatchCloseId, "a11y.window.close"},       {kBatchChooseFilesId, "batch_ocr.choose"},
    {kBatchMoveUpId, "batch_ocr.up"},           {kBatchMoveDownId, "batch_ocr.down"},
    {kBatchRemoveId, "batch_ocr.remove"},       {kBatchCopyAllId, "batch_ocr.copy_all"},
    {kBatchExportId, "batch_ocr.export"},       {kBatchPreviewTabId, "batch_ocr.preview"},
    {kBatchResultTabId, "batch_ocr.result"},    {kBatchPrepareOfflineId, "batch_ocr.prepare_offline"},
    {kBatchOverlayOkId, "ui.ok"},               {kBatchOverlayCancelId, "ui.cancel"},
};

// True only when the child exists and its text really changed.
bool set_text(const BatchOcrWindow& window, std::uint64_t id, std::string_view text) {
  const std::optional<WindowHandle> child = batch_ocr_child(window, id);
  return child && set_window_text_if_changed(*child, text);
}

void set_enabled(const BatchOcrWindow& window, std::uint64_t id, bool enabled) {
  if (const auto child = batch_ocr_child(window, id)) (void)enable_window(*child, enabled);
}

// Hiding is carried out even under a card; only showing is held back. kSwShowNa shows the control
// without activating it.
void set_shown(const BatchOcrWindow& window, std::uint64_t id, bool shown) {
  // Under a card everything but its buttons is hidden (apply_overlay): showing it first would
  // make every refresh flash and repaint it.
  if (shown && window.overlay != BatchOverlay::None) return;
  if (const auto child = batch_ocr_child(window, id)) (void)show_window(*child, shown ? kSwShowNa : kSwHide);
}

// Changes to the list, its files or the language wait until no job is running. Copy and export
// depend only on finished pages, so they are usable during a run.
void apply_enabling(const BatchOcrWindow& window) {
  const BatchOcrView& view = window.view;
  const bool idle = !view.running;
  const bool selected = window.selection.has_value();
  // The 0 used without a selection enables nothing, since each use also tests selected.
  const std::uint64_t row = window.selection.value_or(0);
  set_enabled(window, kBatchChooseFilesId, idle);
  set_enabled(window, kBatchLanguageId, idle);
  set_enabled(window, kBatchChooseImagesId, idle);
  set_enabled(window, kBatchMoveUpId, selected && row > 0 && idle);
  // Written as row + 1 < size because size − 1 would wrap on an empty list. In a list of 3, row 2
  // gives 3 < 3, so the last row cannot move down.
  set_enabled(window, kBatchMoveDownId, selected && row + 1 < view.rows.size() && idle);
  set_enabled(window, kBatchRemoveId, selected && idle);
  set_enabled(window, kBatchCopyAllId, view.done_count > 0);
  set_enabled(window, kBatchExportId, view.done_count > 0);
  set_enabled(window, kBatchPrepareOfflineId, true);
}

void apply_language_button(BatchOcrWindow& window, const UiTables& tables) {
  // Every code other than mn_cyrl, an empty one included, is shown as Mvf.
  const Language language = window.view.language_code == "mn_cyrl" ? Language::MnCyrl : Language::Mvf;
  const std::string caption = language_label(tables, language);
  (void)set_text(window, kBatchLanguageId, caption);
  std::string name = localized_text(tables, "batch_ocr.language") + "：" + caption;
  // The last name is remembered so that the regular refresh does not set the same screen-reader
  // name again.
  if (name == window.language_name_cache) return;
  if (const auto button = batch_ocr_child(window, kBatchLanguageId)) (void)set_accessible_name(*button, name);
  window.language_name_cache = std::move(name);
}

}  // namespace

// Holds only the controls tied to rows or results. The message line, progress count and
// prepare-offline button are shown or hidden by apply_batch_ocr_control_states.
void apply_batch_ocr_row_visibility(const BatchOcrWindow& window) {
  const BatchOcrView& view = window.view;
  const bool rows = !view.rows.empty();
  for (const std::uint64_t id : {kBatchPageListId, kBatchResultPaneId, kBatchMoveUpId, kBatchMoveDownId,
                                 kBatchRemoveId, kBatchPreviewTabId, kBatchResultTabId}) {
    set_shown(window, id, rows);
  }
  set_shown(window, kBatchCopyAllId, view.done_count > 0);
  set_shown(window, kBatchExportId, view.done_count > 0);
  // Stays up during a run even if the list is empty, because it is also the button that stops the
  // job.
  set_shown(window, kBatchStartId, rows || view.running);
  set_shown(window, kBatchChooseImagesId, !rows);
}

void apply_batch_ocr_captions(const BatchOcrWindow& window, const UiTables& tables) {
  (void)set_window_text_if_changed(window.hwnd, localized_text(tables, "batch_ocr.title"));
  for (const auto& [id, key] : kFixedCaptions) (void)set_text(window, id, localized_text(tables, key));
}

bool apply_batch_ocr_control_states(BatchOcrWindow& window, const UiTables& tables, bool signed_in) {
  const BatchOcrView& view = window.view;
  const bool rows = !view.rows.empty();
  (void)set_text(window, kBatchChooseImagesId,
                 localized_text(tables, signed_in ? "batch_ocr.choose_images" : "item.account.login"));
  (void)set_text(window, kBatchProgressCountId,
                 std::to_string(view.done_count) + " / " + std::to_string(included_count(view)));

  // A toast covers the view's notice, which comes back once the toast is cleared. If the chosen
  // text is empty, the line is hidden.
  const std::string& message = window.toast ? window.toast->text : view.notice_text;
  (void)set_text(window, kBatchMessageLineId, message);
  set_shown(window, kBatchMessageLineId, !message.empty());
  set_shown(window, kBatchProgressCountId, rows);

  apply_enabling(window);
  apply_language_button(window, tables);

  const BatchMainButton main = batch_main_button(view, signed_in);
  // Only the main button's change is reported; the results of the other captions are dropped.
  const bool caption_changed = set_text(window, kBatchStartId, localized_text(tables, main.caption_key));
  set_enabled(window, kBatchStartId, main.enabled);

  set_shown(window, kBatchPrepareOfflineId, !view.model_ready && !view.has_work);
  return caption_changed;
}

}  // namespace tavn
