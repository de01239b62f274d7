// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the decoder keeps between lines: the files and page list of the last successful inspect,
// the one document open for rendering and the fallback fonts once a PDF page needed them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decode/decode_types.h"
#include "decode/source_document.h"

namespace tavn::decode {

struct SourceFile {
  std::string path;         // as the request gave it
  std::string name;         // source_file_name of the path
  std::string content_key;  // SHA-256 of the content read by the inspect, lower-case hex
  std::uint64_t byte_length = 0;
  std::uint32_t page_count = 0;
  bool is_pdf = false;
};

struct OpenSource {
  std::uint64_t source_index = 0;
  SourceDocument document;
};

struct InspectState {
  std::vector<SourceFile> sources;
  std::vector<InputPage> pages;
  std::filesystem::path fonts_dir;
  std::optional<OpenSource> open_source;
  FallbackFontsHandle fallback_fonts;  // empty until the first PDF page is rendered
};

}  // namespace tavn::decode
