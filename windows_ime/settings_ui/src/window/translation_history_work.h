// SPDX-License-Identifier: Apache-2.0
#pragma once
// Clearing the translation history from the settings window: translate_recent.json removed under
// its lock, and the window's recents list emptied only once the file is gone.
#include <filesystem>
#include <optional>

#include "window/action_dispatch.h"

namespace tavn::settings_window {

// The work over the data folder: delete_file_locked's error as an error toast, the list kept; else
// the list emptied, the page refreshed and "msg.cleared" in texts.
std::optional<ToastResult> clear_translation_history_work(const std::filesystem::path& data_dir, const UiTables& texts);

// The ClearTranslationHistory work over the window's data folder.
void register_translation_history_work();

}  // namespace tavn::settings_window
