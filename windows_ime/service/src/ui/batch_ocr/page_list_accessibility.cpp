// SPDX-License-Identifier: Apache-2.0
// What a screen reader hears of the page list: the selected page as a check box named after it.
#include <string>

#include "platform/window_system/accessibility_events.h"
#include "ui/acc_prop_call.h"
#include "ui/accessible_name.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/batch_ocr/page_selection.h"

namespace tavn {

void update_list_accessibility(BatchOcrWindow& window, bool focused) {
  const auto list = batch_ocr_child(window, kBatchPageListId);
  if (!list) return;
  if (!window.selection || *window.selection >= window.view.rows.size()) {
    (void)set_accessible_name(*list, batch_ocr_text(window, "batch_ocr.file_page"));
    return;
  }
  const BatchOcrViewRow& row = window.view.rows[*window.selection];
  const std::string name = row.label + "，" + row.status_text + "，" + batch_ocr_text(window, "batch_ocr.include");
  (void)set_accessible_name(*list, name);
  std::int32_t state = kStateSystemFocusable;
  if (row.included) state |= kStateSystemChecked;
  if (focused) state |= kStateSystemFocused;
  // A reader that misses the state still has the name; the list works the same.
  (void)call_acc_prop_service([&](auto& service) {
    return service.set_hwnd_prop(*list, kObjidClient, kChildidSelf, kPropidAccState, state);
  });
  notify_win_event(kEventObjectStateChange, *list, kObjidClient, kChildidSelf);
}

}  // namespace tavn
