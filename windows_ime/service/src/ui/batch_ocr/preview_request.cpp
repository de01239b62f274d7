// SPDX-License-Identifier: Apache-2.0
// Asking a thread for the selected page's picture; the refresh takes the answer from the channel.
#include <optional>
#include <string>
#include <utility>

#include "platform/window_system/window_painting.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/batch_ocr/page_selection.h"
#include "ui/batch_ocr/preview_thread.h"

namespace tavn {

void request_preview(BatchOcrWindow& window) {
  std::optional<std::string> wanted;
  if (window.selection && *window.selection < window.view.rows.size()) {
    wanted = window.view.rows[*window.selection].page_key;
  }
  if (wanted == window.preview_key) return;
  window.preview_key = wanted;
  window.preview_image.reset();
  window.preview_error_text.clear();
  // An answer still to come for the page before is dropped with its channel.
  window.preview_channel.reset();
  if (!wanted) return;

  auto channel = make_message_channel<PagePreview>();
  bool started = false;
  if (window.batch) {
    started = preview_thread_start()([handle = window.batch, key = *wanted, sender = std::move(channel.sender)] {
      render_page_preview(handle, key, sender);
    });
  }
  if (!started) {
    // Forgotten, so that the next refresh asks again.
    window.preview_error_text = batch_ocr_text(window, "batch_ocr.failed");
    window.preview_key.reset();
  } else {
    window.preview_channel.emplace(std::move(channel.receiver));
  }
  if (const auto pane = batch_ocr_child(window, kBatchResultPaneId)) (void)invalidate_rect(*pane, std::nullopt, false);
}

}  // namespace tavn
