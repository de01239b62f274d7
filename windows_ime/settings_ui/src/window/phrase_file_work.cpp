// SPDX-License-Identifier: Apache-2.0
#include "window/phrase_file_work.h"

#include "control/phrase_files.h"
#include "store/settings_store.h"
#include "window/data_file_works.h"

namespace tavn::settings_window {

ToastResult phrase_file_toast(const std::expected<std::string, std::string>& result) {
  return result ? ToastResult{false, *result} : ToastResult{true, result.error()};
}

void register_phrase_file_work() {
  register_action_work<pending::PhraseFile>(
      [](const PendingAction& action, const ActionStep& step) -> std::optional<ToastResult> {
        // The dispatcher ends a cancelled dialog before the work.
        if (!step.path) return ToastResult{};
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        const auto& file = std::get<pending::PhraseFile>(action);
        const std::filesystem::path phrases = data_paths_in(*folder).phrases;
        if (file.export_file) return phrase_file_toast(settings_control::export_phrases_tsv(phrases, *step.path, file.texts));
        const auto imported = settings_control::import_phrases_tsv(phrases, *step.path, file.texts);
        // Even a failed import may follow a change another program made meanwhile.
        reload_window_page();
        return phrase_file_toast(imported);
      });
}

}  // namespace tavn::settings_window
