// SPDX-License-Identifier: Apache-2.0
// The card's OK button: the removal or the language change it asked about.
#include <utility>

#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_layout.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn {

// Carries out the question the card was showing, using the row or language stored in the window
// with it. A failure becomes a toast, and the window is refreshed and laid out either way.
void confirm_overlay(BatchOcrWindow& window) {
  // Clearing the overlay first means a second confirmation finds None and does nothing.
  const BatchOverlay overlay = std::exchange(window.overlay, BatchOverlay::None);
  if (overlay == BatchOverlay::None || !window.batch) return;
  if (overlay == BatchOverlay::RemoveRow) {
    const std::uint64_t row = window.overlay_row;
    if (Result<void> removed = remove_page(*window.batch, row); !removed) show_toast(window, removed.error());
    // Confirming row 3 selects row 2; row 0 stays 0, since the unsigned subtraction would wrap.
    window.selection = row == 0 ? 0 : row - 1;
  } else {
    if (Result<void> changed = batch_ocr_language_picker(window.batch, window.overlay_language); !changed) {
      show_toast(window, changed.error());
    }
  }
  refresh_batch_ocr_window(window);
  layout_batch_ocr_window(window);
}

}  // namespace tavn
