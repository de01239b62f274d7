// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where an open descriptor's file lies and what it is, asked of the descriptor itself, so that the
// answer is about the file that will run and not about whatever a name points to now.
#include <expected>
#include <filesystem>

namespace tavn::settings_platform {

struct OpenFilePlace {
  bool regular = false;          // a plain file (not a folder, link, device or pipe)
  std::filesystem::path path;    // its real path, every link resolved
};

// The error is the errno of fstat or of reading the descriptor's path.
std::expected<OpenFilePlace, int> open_file_place(int descriptor);

// The real path of a folder (every link resolved); the error is realpath's errno.
std::expected<std::filesystem::path, int> real_folder_path(const std::filesystem::path& folder);

}  // namespace tavn::settings_platform
