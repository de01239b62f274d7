// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which file or folder a path names right now: a replacement moved into place under the same name
// has another identity, which is how a reinstalled language pack is told from the one loaded.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace tavn {

struct FileIdentity {
  std::uint64_t volume = 0;  // the device of the file system
  std::uint64_t index = 0;   // the file's number on it
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Why the identity could not be read: the open or the read, with the OS text.
struct FileIdentityError {
  bool opened = false;
  std::string os_text;
};

// The identity of what the path names (a folder too); when it cannot be read, whether opening
// the path for reading failed or reading the identity of what it opened.
std::expected<FileIdentity, FileIdentityError> read_file_identity(const std::filesystem::path& path);

}  // namespace tavn
