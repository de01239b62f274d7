// SPDX-License-Identifier: Apache-2.0
#include "window/file_picker_listing.h"

#include <algorithm>

#include "platform/file_pattern.h"

namespace tavn::settings_window {

std::vector<FolderEntry> shown_entries(std::vector<FolderEntry> listed, std::string_view patterns) {
  std::erase_if(listed, [patterns](const FolderEntry& entry) {
    if (entry.name.empty() || entry.name.front() == '.') return true;
    return !entry.folder && !settings_platform::matches_file_patterns(entry.name, patterns);
  });
  std::ranges::sort(listed, [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return a.name < b.name;
  });
  return listed;
}

std::vector<FolderEntry> picker_entries(const std::filesystem::path& folder, std::string_view patterns) {
  std::optional<std::vector<FolderEntry>> listed = settings_platform::list_folder(folder);
  if (!listed) return {};
  return shown_entries(std::move(*listed), patterns);
}

}  // namespace tavn::settings_window
