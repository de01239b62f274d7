// SPDX-License-Identifier: Apache-2.0
#pragma once
// The selected page row and what follows from it: the list scrolled to it, the screen reader's
// name and check state, the result text and its layout, and the preview asked of a thread.
#include <cstdint>

#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

// select false clears the selection and keeps the scroll; an index past the rows selects nothing.
void select_row(BatchOcrWindow& window, bool select, std::uint64_t index);
void update_list_accessibility(BatchOcrWindow& window, bool focused);
void update_result_text(BatchOcrWindow& window);
void layout_result_text(BatchOcrWindow& window);
void request_preview(BatchOcrWindow& window);

}  // namespace tavn
