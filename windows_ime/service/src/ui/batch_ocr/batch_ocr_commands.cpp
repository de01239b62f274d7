#include "ui/batch_ocr/batch_ocr_commands.h"

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "text_catalog/current_ui_text.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_procedures.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/page_selection.h"

namespace tavn {
namespace {

// The card's own buttons and the close button are the only ones that act while
// it is up.
bool acts_under_card(std::uint64_t id) {
  return id == kBatchCloseId || id == kBatchOverlayOkId || id == kBatchOverlayCancelId;
}

void invalidate_child(const BatchOcrWindow& window, std::uint64_t id) {
  if (const auto child = batch_ocr_child(window, id)) (void)invalidate_rect(*child, std::nullopt, false);
}

void show_tab(BatchOcrWindow& window, std::uint8_t tab) {
  window.result_tab = tab;
  if (const auto pane = batch_ocr_child(window, kBatchResultPaneId); pane && window.context) {
    const char* key = tab == kBatchPreviewTab ? "batch_ocr.preview" : "batch_ocr.result";
    (void)set_accessible_name(*pane, current_ui_text(*window.context, key));
  }
  request_preview(window);
  layout_result_text(window);
  invalidate_child(window, kBatchPreviewTabId);
  invalidate_child(window, kBatchResultTabId);
}

}  // namespace

void batch_ocr_command(BatchOcrWindow& window, std::uint64_t id, std::uint32_t code) {
  if (code != kBnClicked) return;
  window.toast.reset();
  tooltip_hide(*window.tooltip);
  if (window.overlay != BatchOverlay::None && !acts_under_card(id)) return;
  switch (id) {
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
      return;
  }
}

}  // namespace tavn
