// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings window's changes of clipboard.json: clearing the history and deleting one entry.
// Each is a transaction under the file's lock, as the service's writers are, so neither is undone
// by a capture that the service writes at the same moment.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"
#include "window/action_dispatch.h"

namespace tavn::settings_window {

// Removes the file under its lock; a missing file counts as cleared. "msg.ctl.clipboard_cleared",
// or "msg.ctl.write_failed" with the reason (current texts).
ToastResult clear_clipboard_file(const std::filesystem::path& file);

// Under the lock, reads the whole history (however many entries the file holds), removes the
// first entry whose text is text, and writes the rest in the service's form. False when no entry
// holds the text (the file is left as it is); the error is "写剪贴板历史失败：<reason>".
Result<bool> remove_clipboard_entry(const std::filesystem::path& file, std::string_view text, std::int64_t now);

// The ClearClipboardHistory and DeleteClipboardEntry works over the window's data folder; after
// a change the page data is read again and the page refreshed.
void register_clipboard_history_works();

}  // namespace tavn::settings_window
