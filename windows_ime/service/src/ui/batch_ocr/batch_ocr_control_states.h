// SPDX-License-Identifier: Apache-2.0
#pragma once
// The captions, enabling and visibility of the window's controls for the view it last read.
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// The fixed captions and the window title, each set only when it differs.
void apply_batch_ocr_captions(const BatchOcrWindow& window, const UiTables& tables);

// What follows the view and the sign-in: the choose-images and progress captions, the message
// line, enabling, the language button and its screen-reader name, the main button and 125.
// True when the main button's caption changed (its width follows the text).
bool apply_batch_ocr_control_states(BatchOcrWindow& window, const UiTables& tables, bool signed_in);

// The controls that show only with rows, or only with results, or only without rows.
void apply_batch_ocr_row_visibility(const BatchOcrWindow& window);

}  // namespace tavn
