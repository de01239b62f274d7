// SPDX-License-Identifier: Apache-2.0
#pragma once
// The per-page results of translating an open PDF: one slot per page, empty until the page has
// been processed. Where a translate-all run continues, and how a page's result is kept.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_model {

struct PdfPageResult {
  std::string recognised;
  std::string translation;
  std::string extra;  // the third text the job keeps with a page
  friend bool operator==(const PdfPageResult&, const PdfPageResult&) = default;
};

using PdfPageResults = std::vector<std::optional<PdfPageResult>>;

// From current, wrapping after the last page: the first page not yet processed, or whose text is
// not blank while its translation is empty. None without pages or when every page is done.
std::optional<std::size_t> next_untranslated_page(const PdfPageResults& pages, std::size_t current);

// A result for a page past the end belongs to a document that was replaced meanwhile: dropped.
void store_page_result(PdfPageResults& pages, std::size_t page, PdfPageResult result);

}  // namespace tavn::settings_model
