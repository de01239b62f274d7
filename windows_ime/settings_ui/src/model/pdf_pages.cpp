// SPDX-License-Identifier: Apache-2.0
#include "model/pdf_pages.h"

#include <utility>

#include "unicode/char_props.h"

namespace tavn::settings_model {
namespace {

bool needs_translation(const std::optional<PdfPageResult>& slot) {
  if (!slot) return true;
  return !trim_white_space(slot->recognised).empty() && slot->translation.empty();
}

}  // namespace

std::optional<std::size_t> next_untranslated_page(const PdfPageResults& pages, std::size_t current) {
  const std::size_t count = pages.size();
  if (count == 0) return std::nullopt;
  // A current page past the end (the document shrank) starts the round at the first page.
  const std::size_t start = current < count ? current : 0;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t page = (start + step) % count;
    if (needs_translation(pages[page])) return page;
  }
  return std::nullopt;
}

void store_page_result(PdfPageResults& pages, std::size_t page, PdfPageResult result) {
  if (page >= pages.size()) return;
  pages[page] = std::move(result);
}

}  // namespace tavn::settings_model
