// SPDX-License-Identifier: Apache-2.0
#include "window/translation_history_work.h"

#include "settings_file/locked_delete.h"
#include "store/translation_recents_file.h"
#include "window/data_file_works.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {

// Deletes the history file first and borrows the window state only afterwards, so the state is not
// held during the file work. If the state cannot be borrowed, the file is already gone but no
// toast is returned. The registered action supplies the data folder and the texts.
std::optional<ToastResult> clear_translation_history_work(const std::filesystem::path& data_dir, const UiTables& texts) {
  if (Result<void> deleted = settings_file::delete_file_locked(data_dir / kRecentsFileName); !deleted) {
    return ToastResult{true, deleted.error()};
  }
  std::optional<StateBorrow> state = window_state_cell().try_borrow();
  if (!state || !*state) return std::nullopt;
  (*state)->page_data.translate_recents.clear();
  refresh_page(*state->get());
  return ToastResult{false, localized_text(texts, "msg.cleared")};
}

void register_translation_history_work() {
  register_action_work<pending::ClearTranslationHistory>(
      [](const PendingAction& action, const ActionStep&) -> std::optional<ToastResult> {
        // Without a data folder there is nothing to delete, and the action ends with no toast.
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        return clear_translation_history_work(*folder, std::get<pending::ClearTranslationHistory>(action).texts);
      });
}

}  // namespace tavn::settings_window
