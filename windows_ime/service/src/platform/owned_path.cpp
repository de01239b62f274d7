// SPDX-License-Identifier: Apache-2.0
#include "platform/owned_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavn {

// Judges a path from a single stat result: lstat for a file, so a symlink fails the type test, and
// stat for a folder, so the link's target is judged. Mode 0755 passes, while 0775 gives EACCES for
// its group write bit.
std::expected<void, int> check_owned_path(const std::filesystem::path& path, OwnedPathKind kind) {
  struct stat info{};
  const bool file = kind == OwnedPathKind::RegularFile;
  if ((file ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info)) != 0) return std::unexpected(errno);
  const bool right_type = file ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
  const bool owned = info.st_uid == ::geteuid() || info.st_uid == 0;
  const bool closed = (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (!right_type || !owned || !closed) return std::unexpected(EACCES);
  return {};
}

}  // namespace tavn
