// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase list's import and export from the settings window: the chosen TSV file merged into
// phrases.tsv of the window's data folder, or the list written to it.
#include <expected>
#include <string>

#include "window/action_dispatch.h"

namespace tavn::settings_window {

// A file operation's result as the toast: an error shows its text, a success its own.
ToastResult phrase_file_toast(const std::expected<std::string, std::string>& result);

// The PhraseFile work: export or import by the action's flag, with the action's texts; after an
// import, whatever its result, the page data is read again and the page refreshed.
void register_phrase_file_work();

}  // namespace tavn::settings_window
