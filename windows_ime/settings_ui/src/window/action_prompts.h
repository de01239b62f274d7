// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an action asks before its work: the confirmation question of the kinds that ask one, and
// the file dialog of the kinds that choose a file. Pure over the action and the catalog.
#include <filesystem>
#include <optional>
#include <string>

#include "window/pending_action.h"

namespace tavn::settings_window {

struct ConfirmationPrompt {
  std::string title;
  std::string body;
  std::string confirm_key;  // the confirming button's catalog key
  bool danger = false;
  friend bool operator==(const ConfirmationPrompt&, const ConfirmationPrompt&) = default;
};

// current: the process-wide interface language's tables, which the full restore asks in. None for
// a kind that asks nothing (and for a restore that is not to ask first); the delete questions of a
// phrase or clipboard entry are confirm_delete_item's.
std::optional<ConfirmationPrompt> confirmation_prompt(const PendingAction& action, const UiTables& current);

struct FileDialogPrompt {
  bool save = false;
  std::string default_name;
  std::string filter_name;
  std::string filter_patterns;
  std::string default_extension;
  friend bool operator==(const FileDialogPrompt&, const FileDialogPrompt&) = default;
};

std::optional<FileDialogPrompt> file_dialog_prompt(const PendingAction& action);

// Whether a cancelled dialog or a refused question still shows "Done": the phrase, dictionary,
// program and text-export dialogs and the offline packs' question do; every other one shows
// nothing.
bool cancel_shows_done(const PendingAction& action);

// Where the file dialogs start: the desktop of $XDG_DESKTOP_DIR, else $HOME/Desktop, else
// ./Desktop, with the name.
std::filesystem::path desktop_file_path(std::string_view name);

}  // namespace tavn::settings_window
