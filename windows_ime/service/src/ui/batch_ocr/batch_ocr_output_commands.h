// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's two ways out for the recognised text: all of it onto the clipboard (109)
// and into a text file the user names (110). Each ends in a toast.
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

void copy_all_batch_text(BatchOcrWindow& window);
void export_batch_text(BatchOcrWindow& window);

}  // namespace tavn
