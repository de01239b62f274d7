// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts of an open document's pages: the page a same-language translation gives, the whole
// document as exported, and a page as the window's slot keeps it.
#include <string>
#include <string_view>

#include "control/job_event.h"
#include "model/pdf_pages.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// A page translated into its own language: the text itself, without a source label.
job_event::DocumentPage unchanged_page_result(std::string text);

// Every page with recognised text under its "item.tr.pdf_page" heading (its number and
// page_count), then its translation when it has one; pages without text leave no trace.
std::string document_export_text(const settings_model::PdfPageResults& pages, std::string_view page_count,
                                 const UiTables& texts);

// The slot the window keeps for a page, and back.
settings_model::PdfPageResult page_slot(job_event::DocumentPage page);
job_event::DocumentPage page_of_slot(settings_model::PdfPageResult slot);

}  // namespace tavn::settings_control
