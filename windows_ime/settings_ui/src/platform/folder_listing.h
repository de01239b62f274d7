// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the file picker asks of the file system: a folder's entries and what a path names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavn::settings_platform {

struct FolderEntry {
  std::string name;
  bool folder = false;  // a folder, or a link to one
  friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

// The folder's entries in no particular order; entries that cannot be read are left out; none
// when the folder itself cannot be listed.
std::optional<std::vector<FolderEntry>> list_folder(const std::filesystem::path& folder);

enum class PathKind : std::uint8_t { missing, regular_file, folder, other };
// Links followed.
PathKind path_kind(const std::filesystem::path& path);

}  // namespace tavn::settings_platform
