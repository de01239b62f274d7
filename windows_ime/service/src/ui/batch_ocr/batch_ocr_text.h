// SPDX-License-Identifier: Apache-2.0
#pragma once
// A catalog text as the batch OCR window shows it: in the interface language of its settings, or
// the key itself for a record without a service context.
#include <string>
#include <string_view>

#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

std::string batch_ocr_text(const BatchOcrWindow& window, std::string_view key);

// The tables of that interface language, of the default settings without a service context.
UiTables batch_ocr_ui_tables(const BatchOcrWindow& window);

}  // namespace tavn
