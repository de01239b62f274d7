// SPDX-License-Identifier: Apache-2.0
#pragma once
// The entries the file picker shows of a folder: folders first, then the files its patterns let
// through, each group by name; names starting with "." are hidden.
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/folder_listing.h"

namespace tavn::settings_window {

using settings_platform::FolderEntry;

// Pure over the entries as the folder listed them.
std::vector<FolderEntry> shown_entries(std::vector<FolderEntry> listed, std::string_view patterns);

// The folder listed and shown; an unreadable folder shows nothing.
std::vector<FolderEntry> picker_entries(const std::filesystem::path& folder, std::string_view patterns);

}  // namespace tavn::settings_window
