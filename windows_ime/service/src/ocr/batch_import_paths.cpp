// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch_import_paths.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Judges paths by their text alone, in layers: file_name_extension cuts out the extension, two
// separate tests build on it, and accepted_batch_ocr_path asks for both. One test wants an
// absolute path and a short extension, the other a known extension. A list passes only if each of
// its paths does.
constexpr std::size_t kMaxExtensionBytes = 15;
constexpr std::array<std::string_view, 8> kBatchExtensions = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "pdf"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ascii_iequal(std::string_view a, std::string_view b) {
  // The ranges must also match in length, so "tif" does not pass for "tiff".
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

std::optional<std::string> file_name_extension(const std::filesystem::path& path) {
  if (!is_valid_utf8(path.native())) return std::nullopt;
  const std::string name = path.filename().native();
  // Without this line the search below would find the second dot, at index 1, and report an empty
  // extension.
  if (name == "..") return std::nullopt;
  // A leading dot marks a hidden name, not an extension: ".png" has none.
  const std::size_t dot = name.rfind('.');
  // "a.tar.gz" gives "gz", and "scan." gives an empty text rather than none. A path ending in "/"
  // has an empty file name, so it has no extension.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string> batch_ocr_file_extension(const std::filesystem::path& path) {
  if (!path.native().starts_with('/')) return std::nullopt;
  std::optional<std::string> extension = file_name_extension(path);
  if (!extension || extension->size() > kMaxExtensionBytes) return std::nullopt;
  return extension;
}

bool is_batch_ocr_input(const std::filesystem::path& path) {
  const std::optional<std::string> extension = file_name_extension(path);
  return extension &&
         std::ranges::any_of(kBatchExtensions, [&](std::string_view known) { return ascii_iequal(*extension, known); });
}

bool accepted_batch_ocr_path(const std::filesystem::path& path) {
  // Neither test covers the other: "scan.png" fails the first for being relative, "/tmp/notes.txt"
  // the second for its extension.
  return batch_ocr_file_extension(path).has_value() && is_batch_ocr_input(path);
}

bool import_batch_ocr_files(std::span<const std::filesystem::path> paths) {
  return std::ranges::all_of(paths, [](const std::filesystem::path& path) { return accepted_batch_ocr_path(path); });
}

}  // namespace tavn
