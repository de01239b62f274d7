// SPDX-License-Identifier: Apache-2.0
#pragma once
// The document the translation page has open: the file, the language it was recognised in, one
// result slot per page and the decoder child its page jobs share. The current page and the
// translate-all flag are the page data's pdf_page and pdf_translating_all, which the page shows.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/pdf_pages.h"

namespace tavn::settings_control {
struct DecoderSession;
}

namespace tavn::settings_window {

struct OpenDocument {
  std::filesystem::path path;
  std::string file_name;  // the path's last component, for the export's file name
  std::string language;   // the effective source when it was opened
  settings_model::PdfPageResults pages;
  std::shared_ptr<settings_control::DecoderSession> session;
  std::uint64_t document_sequence = 0;
  // Per page, the translation generation of the request whose result fills the slot (0: none yet);
  // shorter than pages until slots are filled.
  std::vector<std::uint64_t> slot_generations = {};
};

// Stores a page's result unless its slot already holds the result of a newer request; whether it
// was stored. A page past the end is dropped, as store_page_result does.
bool store_document_slot(OpenDocument& document, std::size_t page, std::uint64_t generation,
                         settings_model::PdfPageResult result);

}  // namespace tavn::settings_window
