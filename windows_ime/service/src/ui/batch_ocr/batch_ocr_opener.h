// SPDX-License-Identifier: Apache-2.0
#pragma once
// Opening the batch OCR window from any thread: the first request starts the window's own thread,
// later ones reach the live window through its queue and a wake-up message.
#include <memory>

#include "ui/batch_ocr/batch_ocr_open_request.h"

namespace tavn {

class SettingsStore;

// True when the request reached a live window or a new window thread was started.
bool open_batch_ocr_window(std::shared_ptr<SettingsStore> context, BatchOcrOpenRequest request);

}  // namespace tavn
