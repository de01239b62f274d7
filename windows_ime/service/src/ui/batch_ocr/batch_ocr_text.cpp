#include "ui/batch_ocr/batch_ocr_text.h"

#include "text_catalog/current_ui_text.h"

namespace tavn {

std::string batch_ocr_text(const BatchOcrWindow& window, std::string_view key) {
  return window.context ? current_ui_text(*window.context, key) : std::string(key);
}

}  // namespace tavn
