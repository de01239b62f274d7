// SPDX-License-Identifier: Apache-2.0
#pragma once
// The personal dictionary's actions of the languages page: the chosen file exported to, imported
// from or the readable list written, and the confirmed clearing, over the window's data folder
// and the jobs' route to the service; the outcome is the toast.
#include <filesystem>
#include <optional>

#include "control/lexicon_files.h"
#include "window/action_dispatch.h"

namespace tavn::settings_window {

// The packs folder under the data folder, and the jobs' route.
settings_control::LexiconPlace lexicon_place(const std::filesystem::path& data_dir);

// The operation of a DictionaryFile action on the chosen file; none for an operation it does not know.
std::optional<ToastResult> dictionary_file_work(const settings_control::LexiconPlace& place,
                                                const pending::DictionaryFile& action,
                                                const std::filesystem::path& chosen);

ToastResult clear_lexicon_work(const settings_control::LexiconPlace& place, const pending::ClearLexicon& action);

// The DictionaryFile and ClearLexicon works over the window's data folder.
void register_lexicon_works();

}  // namespace tavn::settings_window
