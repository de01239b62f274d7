// SPDX-License-Identifier: Apache-2.0
#include "window/open_document.h"

#include <utility>

namespace tavn::settings_window {

bool store_document_slot(OpenDocument& document, std::size_t page, std::uint64_t generation,
                         settings_model::PdfPageResult result) {
  if (page >= document.pages.size()) return false;
  if (document.slot_generations.size() < document.pages.size()) {
    document.slot_generations.resize(document.pages.size(), 0);
  }
  // Requests finish out of order; the later request's result is the one that answers the page.
  if (generation < document.slot_generations[page]) return false;
  document.slot_generations[page] = generation;
  settings_model::store_page_result(document.pages, page, std::move(result));
  return true;
}

}  // namespace tavn::settings_window
