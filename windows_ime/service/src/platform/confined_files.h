// SPDX-License-Identifier: Apache-2.0
#pragma once
// Creating files below a folder through handles that never follow a symbolic link, so that no name
// (from an archive, say) and no link planted meanwhile by another process can make a write land
// outside that folder.
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/platform/unique_fd.h"

namespace tavn {

class ConfinedFolder {
 public:
  // Opens root, which must be a folder and not a link. The error is the errno.
  static std::expected<ConfinedFolder, int> open(const std::filesystem::path& root);

  // Walks folders one by one below the root, making each missing one 0700 and opening each
  // without following a link, then creates (or empties) the file name there, 0600, for writing.
  // The error is the errno: ELOOP when a link stood at any of the names, EINVAL when a name is not
  // one plain name (empty, ".", ".." or holding '/'). Every folder is opened afresh: a link that
  // replaced a folder since the last call is met, not a handle that still points to the old one.
  std::expected<UniqueFd, int> create_file(std::span<const std::string> folders, std::string_view name) const;

 private:
  explicit ConfinedFolder(UniqueFd root) : root_(std::move(root)) {}
  UniqueFd root_;
};

}  // namespace tavn
