// SPDX-License-Identifier: Apache-2.0
#include "control/document_texts.h"

#include <utility>

#include "ime_core/base/utf8.h"
#include "model/filled_text.h"

namespace tavn::settings_control {

// Builds page texts and converts between the job's DocumentPage and the window's slot, whose
// recognised and extra fields hold the page's text and label.
job_event::DocumentPage unchanged_page_result(std::string text) {
  // The copy has to come before text is moved into the result.
  std::string translation = text;
  return job_event::DocumentPage{std::move(text), std::move(translation), {}};
}

std::string document_export_text(const settings_model::PdfPageResults& pages, std::string_view page_count,
                                 const UiTables& texts) {
  std::string out;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]) continue;
    const std::string_view recognised = trim_unicode_white_space(pages[i]->recognised);
    if (recognised.empty()) continue;
    // Only pages after the first exported one get a blank line before them.
    if (!out.empty()) out += "\n\n";
    // The number comes from the slot, not from a count of exported pages: with text on pages 1 and
    // 3 only, the headings say 1 and 3.
    out += settings_model::ui_text_format(texts, "item.tr.pdf_page", {std::to_string(i + 1), page_count});
    out += '\n';
    out += recognised;
    const std::string_view translation = trim_unicode_white_space(pages[i]->translation);
    if (!translation.empty()) {
      out += "\n\n";
      out += translation;
    }
  }
  return out;
}

settings_model::PdfPageResult page_slot(job_event::DocumentPage page) {
  return {std::move(page.text), std::move(page.translation), std::move(page.label)};
}

job_event::DocumentPage page_of_slot(settings_model::PdfPageResult slot) {
  return {std::move(slot.recognised), std::move(slot.translation), std::move(slot.extra)};
}

}  // namespace tavn::settings_control
