// SPDX-License-Identifier: Apache-2.0
#include "window/phrase_delete_work.h"

#include "log/service_log.h"
#include "phrase/phrase_file.h"
#include "store/settings_store.h"
#include "window/action_dispatch.h"
#include "window/data_file_works.h"

namespace tavn::settings_window {

namespace {

// What reading phrases.tsv warns of goes to the program's log.
ServiceLogSink phrase_delete_log;

}  // namespace

Result<bool> remove_phrase_from_file(const std::filesystem::path& file, std::string_view id) {
  return edit_phrases_file(
      file, [id](PhraseTable& table) { return remove_phrase_entry(table, id); }, phrase_delete_log);
}

void register_phrase_delete_work() {
  register_action_work<pending::DeletePhrase>(
      [](const PendingAction& action, const ActionStep&) -> std::optional<ToastResult> {
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        const Result<bool> removed =
            remove_phrase_from_file(data_paths_in(*folder).phrases, std::get<pending::DeletePhrase>(action).id);
        if (!removed) return ToastResult{true, removed.error()};
        if (!*removed) return std::nullopt;
        reload_window_page();
        return ToastResult{false, localized_text(current_ui_string_tables(), "msg.cleared")};
      });
}

}  // namespace tavn::settings_window
