#pragma once
// The document the translation page has open: the file, the language it was recognised in, one
// result slot per page and the decoder child its page jobs share. The current page and the
// translate-all flag are the page data's pdf_page and pdf_translating_all, which the page shows.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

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
};

}  // namespace tavn::settings_window
