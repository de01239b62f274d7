// SPDX-License-Identifier: Apache-2.0
#pragma once
// The ChooseBatchOcrFiles work: several images or PDF files chosen in the open dialog and handed
// to the service's batch OCR window for the account that asked for them.
#include <string_view>

#include "platform/file_dialog.h"
#include "window/pending_action.h"

namespace tavn::settings_window {

inline constexpr std::string_view kBatchOcrPatterns = "*.pdf;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff";

// The multi-select open dialog in the interface language of now.
settings_platform::FileDialogRequest batch_ocr_request(WindowHandle owner);

// The chosen files go to the batch OCR import job only when there is at least one and the user of
// the stored login, read after the dialog, is the one who asked; otherwise they are dropped
// without a toast, as is a cancelled dialog.
void choose_batch_ocr_files(WindowHandle window, const pending::ChooseBatchOcrFiles& action);

void register_batch_ocr_choice_work();

}  // namespace tavn::settings_window
