// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the batch OCR window's record is found: in the top-level window's user data, which the
// two panes reach through their parent.
#include "platform/window_system/message_loop.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The record the window holds, or null (before it is stored, after it is cleared).
BatchOcrWindow* batch_ocr_record(WindowHandle window);
// The record of the child's parent, or null.
BatchOcrWindow* batch_ocr_parent_record(WindowHandle child);
// Stores the record in the window's user data (null clears it).
void store_batch_ocr_record(WindowHandle window, BatchOcrWindow* record);

}  // namespace tavn
