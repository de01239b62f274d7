// SPDX-License-Identifier: Apache-2.0
#include "window/batch_ocr_choice.h"

#include <string>
#include <utility>

#include "control/account_session.h"
#include "text_catalog/ui_strings.h"
#include "window/account_reload.h"
#include "window/action_dispatch.h"
#include "window/action_prompts.h"
#include "window/job_starters.h"

namespace tavn::settings_window {

settings_platform::FileDialogRequest batch_ocr_request(WindowHandle owner) {
  const UiTables texts = current_ui_string_tables();
  settings_platform::FileDialogRequest request;
  request.owner = owner;
  request.title = localized_text(texts, "batch_ocr.choose");
  request.filter_name = localized_text(texts, "batch_ocr.files_filter");
  request.filter_patterns = std::string(kBatchOcrPatterns);
  request.folder = desktop_file_path("").parent_path();
  request.multiple = true;
  return request;
}

void choose_batch_ocr_files(WindowHandle window, const pending::ChooseBatchOcrFiles& action) {
  settings_platform::FileDialogAnswer chosen = settings_platform::choose_with_file_dialog(batch_ocr_request(window));
  if (!chosen || chosen->empty()) return;
  // Read after the dialog: the account may have changed or signed out while it was open. The
  // window thread waits no longer for the account lock than its other reads do.
  if (settings_control::load_account_session(kWindowAccountWait) != action.user_id) return;
  start_batch_ocr_import_job(std::move(*chosen), action.user_id);
}

void register_batch_ocr_choice_work() {
  register_action_work<pending::ChooseBatchOcrFiles>([](const PendingAction& action, const ActionStep& step) {
    choose_batch_ocr_files(step.window, std::get<pending::ChooseBatchOcrFiles>(action));
    return std::optional<ToastResult>{};
  });
}

}  // namespace tavn::settings_window
