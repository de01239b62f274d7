// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keeping the batch OCR window in step with the batch state it polls: the snapshot, the preview
// that arrived, the message line, colours, texts, enabling and visibility of every control.
#include <string_view>

#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The whole refresh; lays out and repaints only what changed since the last one.
void refresh_batch_ocr_window(BatchOcrWindow& window);

// Shows a catalog key's text (or a plain text) in the message line for 4 seconds.
void show_toast(BatchOcrWindow& window, std::string_view key_or_text);

}  // namespace tavn
