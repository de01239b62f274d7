// SPDX-License-Identifier: Apache-2.0
#include "platform/folder_listing.h"

#include <system_error>

namespace tavn::settings_platform {

// Lists a folder and classifies a path through the error_code overloads of std::filesystem, so
// file system errors come back as values and not as exceptions.
std::optional<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<FolderEntry> entries;
  // A failed increment turns the iterator into the end one, so an error midway returns the entries
  // read so far.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::error_code kind_error;
    const bool is_folder = it->is_directory(kind_error);
    entries.push_back({it->path().filename().string(), is_folder && !kind_error});
  }
  return entries;
}

PathKind path_kind(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A dangling link, or a path that may not be examined, counts as missing too.
  if (error || !std::filesystem::exists(status)) return PathKind::missing;
  if (std::filesystem::is_regular_file(status)) return PathKind::regular_file;
  if (std::filesystem::is_directory(status)) return PathKind::folder;
  return PathKind::other;
}

}  // namespace tavn::settings_platform
