// SPDX-License-Identifier: Apache-2.0
#pragma once
// Handling what is waiting in the window's open-request queue: every request shows the window;
// one with files adds them to the job of its account.
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

void take_open_requests(BatchOcrWindow& window);

}  // namespace tavn
