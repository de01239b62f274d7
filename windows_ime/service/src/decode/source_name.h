// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an input file's path and first bytes say about it: its display name and whether it is
// handled as a PDF.
#include <span>
#include <string>
#include <string_view>

namespace tavn::decode {

// The last normal component of the path (after the last "/" or "\", trailing separators and "."
// components skipped); empty when the path ends in ".." or is a bare root or drive.
std::string source_file_name(std::string_view path);

// A PDF by its name's extension "pdf" in any ASCII case (not for ".." nor a name whose only full
// stop is its first character), else by content beginning with "%PDF-".
bool is_pdf_source(std::string_view file_name, std::span<const unsigned char> content);

}  // namespace tavn::decode
