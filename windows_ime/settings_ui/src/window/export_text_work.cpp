// SPDX-License-Identifier: Apache-2.0
#include "window/export_text_work.h"

#include "data_files/file_transaction.h"
#include "ime_core/base/bytes.h"

namespace tavn::settings_window {

ToastResult export_text_work(const pending::ExportText& action, const std::filesystem::path& chosen) {
  // Through a temporary and a rename, so a failed write leaves the file the user had.
  if (!write_file_atomic(chosen, as_bytes(action.text))) {
    return {true, localized_text(action.texts, "batch_ocr.storage_error")};
  }
  return {false, localized_text(action.texts, "batch_ocr.exported")};
}

void register_export_text_work() {
  register_action_work<pending::ExportText>([](const PendingAction& action, const ActionStep& step) {
    if (!step.path) return std::optional<ToastResult>{};
    return std::optional<ToastResult>(export_text_work(std::get<pending::ExportText>(action), *step.path));
  });
}

}  // namespace tavn::settings_window
