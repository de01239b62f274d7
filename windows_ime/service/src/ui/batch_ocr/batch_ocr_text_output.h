// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's text going out: the recognised text of the job, the export file's path,
// the write-failure message, and the settings program opened for a sign-in put off.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ocr/batch/batch_state.h"
#include "platform/window_system/message_loop.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The included pages' recognised texts in page order, "\n\n" between two; "" for none.
std::string collect_result_text(BatchHandle& handle);
// OpenClipboard for owner, up to five tries 20 ms apart.
bool copy_to_clipboard_retry(WindowHandle owner);
// The save dialog; none when cancelled.
std::optional<std::filesystem::path> choose_export_path(WindowHandle owner, std::string_view title,
                                                        std::string_view filter_name, std::string_view proposed_name);
// The text of "msg.ctl.write_failed" with target in place of its first "{}" (else after a space).
std::string write_failed_message(const UiTables& tables, std::string_view target);
// Remembers when, and opens the settings program on its account page.
void put_off_until_sign_in(BatchOcrWindow& window);

}  // namespace tavn
