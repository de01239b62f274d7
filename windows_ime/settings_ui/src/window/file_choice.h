// SPDX-License-Identifier: Apache-2.0
#pragma once
// One file chosen through the program's file dialog over the settings window, proposed at the
// desktop under the action's default name, with the title its filter calls for.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/file_dialog.h"
#include "platform/window_system/message_loop.h"
#include "window/action_prompts.h"

namespace tavn::settings_window {

// The longest proposed name the dialog is opened with, in bytes; the callers never make a longer one.
inline constexpr std::size_t kLongestProposedName = 4096;

// The catalog key of the dialog's title, by the filter's extension and, for "txt", its description.
std::string_view file_dialog_title_key(const FileDialogPrompt& prompt);

// The request for the prompt, the title in the given tables; none when the proposed name is longer
// than kLongestProposedName.
std::optional<settings_platform::FileDialogRequest> file_dialog_request(WindowHandle owner,
                                                                         const FileDialogPrompt& prompt,
                                                                         const UiTables& tables);

// The first chosen path; none when the dialog was cancelled, failed or could not be opened.
std::optional<std::filesystem::path> choose_file(WindowHandle owner, const FileDialogPrompt& prompt);

}  // namespace tavn::settings_window
