// SPDX-License-Identifier: Apache-2.0
#pragma once
// The BrowseEnglishApp work: a program file chosen in the open dialog added to the English-apps
// list under its file name.
#include <filesystem>
#include <optional>
#include <string>

#include "window/action_dispatch.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// The last component of path as text (ill-formed bytes replaced), its ASCII letters lower-cased and
// nothing else; empty for a path without a last component ("/", "..", "").
std::string english_app_file_name(const std::filesystem::path& path);

// An empty name: the error "msg.app_name_empty"; else the name added and saved as the running
// program is, "msg.saved" in the action's texts. None when the window state is gone.
std::optional<ToastResult> browse_english_app_work(const pending::BrowseEnglishApp& action,
                                                   const std::filesystem::path& chosen);

// The dispatcher shows "msg.done" itself for a cancelled dialog.
void register_browse_english_app_work();

}  // namespace tavn::settings_window
