// SPDX-License-Identifier: Apache-2.0
#pragma once
// The selected page's picture as it comes back from its rendering thread: kept when it is still
// for the selected page, dropped when the selection has moved on.
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// Takes the waiting message without blocking; with none waiting the channel stays for the next
// refresh. An undecodable picture is logged and shown as "batch_ocr.file_error".
void take_arrived_preview(BatchOcrWindow& window);

}  // namespace tavn
