// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_text.h"

#include "store/settings_store.h"
#include "text_catalog/current_ui_text.h"

namespace tavn {

// Looks up texts and tables through the service context's current settings at each call, so
// nothing is cached here and a changed language shows at the next call.
std::string batch_ocr_text(const BatchOcrWindow& window, std::string_view key) {
  return window.context ? current_ui_text(*window.context, key) : std::string(key);
}

UiTables batch_ocr_ui_tables(const BatchOcrWindow& window) {
  return ui_string_tables(window.context ? current_settings(*window.context)->ui_language : Settings{}.ui_language);
}

}  // namespace tavn
