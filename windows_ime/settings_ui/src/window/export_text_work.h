// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ExportText work: a document's recognised text written to the file chosen in the save
// dialog.
#include <filesystem>

#include "window/action_dispatch.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

// The text as UTF-8 bytes in place of whatever the file held: "batch_ocr.exported", or the error
// "batch_ocr.storage_error", in the action's texts.
ToastResult export_text_work(const pending::ExportText& action, const std::filesystem::path& chosen);

// The dispatcher shows "msg.done" itself for a cancelled dialog.
void register_export_text_work();

}  // namespace tavn::settings_window
