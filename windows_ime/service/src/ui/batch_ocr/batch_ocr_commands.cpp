// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_commands.h"

#include <string>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "text_catalog/current_ui_text.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_command_operations.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_output_commands.h"
#include "ui/batch_ocr/batch_ocr_overlay.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/page_selection.h"

namespace tavn {
namespace {

// The card's own buttons and the close button are the only ones that act while
// it is up.
bool acts_under_card(std::uint64_t id) {
  // OK gets past this test but still needs the service's state further on in batch_ocr_command;
  // close and cancel work without it.
  return id == kBatchCloseId || id == kBatchOverlayOkId || id == kBatchOverlayCancelId;
}

// A control that does not exist is skipped. No rectangle means the whole control, and false leaves
// its background unerased, since the buttons paint their whole picture.
void invalidate_child(const BatchOcrWindow& window, std::uint64_t id) {
  if (const auto child = batch_ocr_child(window, id)) (void)invalidate_rect(*child, std::nullopt, false);
}

// Works without a context too: only the pane's screen-reader name needs the text catalog. One pane
// serves both tabs, so its name has to follow the tab.
void show_tab(BatchOcrWindow& window, std::uint8_t tab) {
  window.result_tab = tab;
  if (const auto pane = batch_ocr_child(window, kBatchResultPaneId); pane && window.context) {
    const char* key = tab == kBatchPreviewTab ? "batch_ocr.preview" : "batch_ocr.result";
    (void)set_accessible_name(*pane, current_ui_text(*window.context, key));
  }
  request_preview(window);
  layout_result_text(window);
  // Both tab buttons repaint, because one loses the chosen look as the other gains it.
  invalidate_child(window, kBatchPreviewTabId);
  invalidate_child(window, kBatchResultTabId);
}

// Needs window.context to be set. batch_ocr_command makes sure of that before it calls anything
// that leads here.
bool signed_in(const BatchOcrWindow& window) { return current_batch_identity(*window.context).account.has_value(); }

void open_settings_page(const char* page) { batch_ocr_command_operations().settings_page({"--page", page}); }

// Without an account the choice is put off rather than dropped; kBatchSignedInMessage later runs
// it.
void choose_files(BatchOcrWindow& window) {
  if (signed_in(window)) {
    batch_ocr_command_operations().choose_files(window);
  } else {
    batch_ocr_command_operations().put_off_until_sign_in(window);
  }
}

// The selection goes with the page it was on.
void move_selected(BatchOcrWindow& window, int step) {
  if (!window.selection) return;
  const std::uint64_t index = *window.selection;
  // step is −1 or +1. A refused move shows its error and leaves the selection where it was.
  if (const Result<void> moved = batch_ocr_command_operations().move_page(*window.batch, index, step); !moved) {
    show_toast(window, moved.error());
    return;
  }
  // The index is unsigned, so the direction picks a subtraction or an addition instead of adding a
  // negative step: row 3 moved up becomes 2, moved down 4.
  const std::uint64_t target = step < 0 ? index - 1 : index + 1;
  // Stored before the refresh, because apply_enabling decides the move buttons from the selection.
  window.selection = target;
  refresh_batch_ocr_window(window);
  select_row(window, true, target);
}

// Recognised text is work the user may want to keep: its removal asks first.
void remove_selected(BatchOcrWindow& window) {
  if (!window.selection) return;
  const std::uint64_t index = *window.selection;
  // The view is the state last read, so the index is checked against it first. A row outside it
  // has no text to ask about and goes straight to remove_page, whose error is shown.
  if (index < window.view.rows.size() && !window.view.rows[index].result_text.empty()) {
    window.overlay = BatchOverlay::RemoveRow;
    // The card's row is kept apart from the selection, so that the card has its own record of the
    // row it asks about.
    window.overlay_row = index;
    apply_overlay(window);
    return;
  }
  if (const Result<void> removed = batch_ocr_command_operations().remove_page(*window.batch, index); !removed) {
    show_toast(window, removed.error());
    return;
  }
  // The row above takes the selection: removing row 3 selects 2. Row 0 has none above and stays 0,
  // where the next row has moved up; the test also keeps the unsigned index from wrapping.
  const std::uint64_t before = index > 0 ? index - 1 : 0;
  window.selection = before;
  refresh_batch_ocr_window(window);
  select_row(window, true, before);
}

// The main button does what its caption offers for the state last read.
void main_action(BatchOcrWindow& window) {
  // The order of the tests decides the action: sign-in first, then a running job, then an empty
  // list, and last whether the model is ready.
  if (!signed_in(window)) {
    open_settings_page("account");
    return;
  }
  if (window.view.running) {
    // Only raises a flag and does not wait for the job to end, so the window stays responsive.
    window.batch->stop.store(true);
  } else if (window.view.rows.empty()) {
    batch_ocr_command_operations().choose_files(window);
  } else if (window.view.model_ready) {
    if (const Result<void> started = batch_ocr_command_operations().start_recognition(window.batch); !started) {
      show_toast(window, started.error());
      return;
    }
  } else {
    open_settings_page("offline_ai");
  }
  refresh_batch_ocr_window(window);
}

}  // namespace

// Clicks go through two switches: the first holds the commands that work on the window alone, the
// second those that need the context and the job. A click clears the toast and the tooltip even
// when an open card then swallows it.
void batch_ocr_command(BatchOcrWindow& window, std::uint64_t id, std::uint32_t code) {
  if (code != kBnClicked) return;
  window.toast.reset();
  tooltip_hide(*window.tooltip);
  // Hiding the controls under a card is not enough, as a command can also come from a key through
  // the dialog manager.
  if (window.overlay != BatchOverlay::None && !acts_under_card(id)) return;
  // The job's commands need the service's state; a record made without it has only its own.
  const bool has_state = window.context && window.batch;
  switch (id) {
    // The dialog manager turns Esc into IDCANCEL, whose value is 2, the same as this id, so the
    // key takes the close button's path.
    case kBatchCloseId:
      (void)send_message(window.hwnd, kWmClose, 0, 0);
      return;
    case kBatchPreviewTabId:
      show_tab(window, kBatchPreviewTab);
      return;
    case kBatchResultTabId:
      show_tab(window, kBatchResultTextTab);
      return;
    case kBatchOverlayCancelId:
      dismiss_batch_ocr_card(window);
      return;
    default:
      break;
  }
  // The cases below dereference the context or the job without testing them again.
  if (!has_state) return;
  switch (id) {
    // Two buttons for one action: the second is shown only while the list has no rows.
    case kBatchChooseFilesId:
    case kBatchChooseImagesId:
      choose_files(window);
      return;
    case kBatchLanguageId:
      batch_ocr_command_operations().language_menu(window);
      return;
    case kBatchMoveUpId:
      move_selected(window, -1);
      return;
    case kBatchMoveDownId:
      move_selected(window, 1);
      return;
    case kBatchRemoveId:
      remove_selected(window);
      return;
    case kBatchStartId:
      main_action(window);
      return;
    case kBatchCopyAllId:
      copy_all_batch_text(window);
      return;
    case kBatchExportId:
      export_batch_text(window);
      return;
    case kBatchOverlayOkId:
      batch_ocr_command_operations().confirm_overlay(window);
      return;
    case kBatchPrepareOfflineId:
      open_settings_page("offline_ai");
      return;
    default:
      return;
  }
}

}  // namespace tavn
