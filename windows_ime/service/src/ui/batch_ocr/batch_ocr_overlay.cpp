// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_overlay.h"

#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "ui/batch_ocr/batch_ocr_controls.h"

namespace tavn {
namespace {

// Switches the window between its normal controls and the confirmation card, following
// window.overlay, with overlay_shown holding the state last applied. Visibility is set on each
// call, while the account snapshot, the focus and the layout change only when the card opens or
// closes.
bool card_button(std::uint64_t id) { return id == kBatchOverlayOkId || id == kBatchOverlayCancelId; }

}  // namespace

void apply_overlay(BatchOcrWindow& window) {
  const bool shown = window.overlay != BatchOverlay::None;
  const bool changed = shown != window.overlay_shown;
  window.overlay_shown = shown;
  if (changed) {
    // The card answers for the account that saw it open; the refresh closes it when that changes.
    if (shown && window.context) {
      window.overlay_account = current_batch_identity(*window.context);
    } else if (!shown) {
      window.overlay_account.reset();
    }
  }

  // When no card is up, only the choose-files and language buttons are shown again here; the other
  // job controls keep the visibility they have.
  for (const auto& [id, child] : window.children) {
    if (!child || id == kBatchCloseId) continue;
    if (card_button(id)) {
      (void)show_window(*child, shown ? kSwShowNa : kSwHide);
    } else if (shown) {
      (void)show_window(*child, kSwHide);
    } else if (id == kBatchChooseFilesId || id == kBatchLanguageId) {
      (void)show_window(*child, kSwShowNa);
    }
  }
  if (const auto ok = batch_ocr_child(window, kBatchOverlayOkId)) (void)enable_window(*ok, true);

  if (!changed) return;
  // Chosen after the visibility pass, so the focus does not stay on a child just hidden.
  const std::uint64_t focus = shown                      ? kBatchOverlayCancelId
                              : !window.view.rows.empty() ? kBatchPageListId
                                                          : kBatchChooseImagesId;
  if (const auto target = batch_ocr_child(window, focus)) (void)set_focus(*target);
  layout_batch_ocr_window(window);
}

}  // namespace tavn
