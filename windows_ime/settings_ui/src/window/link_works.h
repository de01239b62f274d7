// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dispatcher's work for opening links and the data folder: the secure web links, the feedback
// mail with its clipboard fallback, and the data root.
#include <filesystem>

#include "platform/window_system/message_loop.h"
#include "text_catalog/ui_strings.h"
#include "window/action_dispatch.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// Without a fallback the url must be a https link; with one it must be a "mailto:" link, and any
// failure puts the fallback on the clipboard (owner: window) and points the user to it.
ToastResult open_link_work(WindowHandle window, const pending::OpenLink& link);

// The data root, without the https test; "msg.done" on success.
ToastResult open_data_folder_work(const UiTables& texts, const std::filesystem::path& data_root);

// Registers both works with the dispatcher; the data folder is resolve_data_root's.
void install_link_works();

}  // namespace tavn::settings_window
