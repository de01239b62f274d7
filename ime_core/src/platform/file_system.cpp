// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ime_core/platform/os_text.h"

namespace tavn {

std::optional<FileInfo> path_info(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileKind kind = S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
  return FileInfo{S_ISREG(st.st_mode), static_cast<std::uint64_t>(st.st_size), kind};
}

Result<void> create_dir(const std::filesystem::path& path, unsigned permissions) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(permissions)) != 0) return fail(os_text(errno));
  return {};
}

std::expected<void, int> create_dirs(const std::filesystem::path& path, unsigned permissions) {
  // Walk up to the first name that is there, then make the rest downwards.
  std::vector<std::filesystem::path> missing;
  std::filesystem::path at = path;
  while (!at.empty()) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return std::unexpected(ENOTDIR);
      break;
    }
    if (errno != ENOENT) return std::unexpected(errno);
    missing.push_back(at);
    const std::filesystem::path parent = at.parent_path();
    if (parent == at) break;
    at = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Another process may make the same folder meanwhile; a folder is all that is asked for.
    if (::mkdir(it->c_str(), static_cast<mode_t>(permissions)) != 0) {
      const int error = errno;
      struct stat st {};
      if (error == EEXIST && ::stat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      return std::unexpected(error);
    }
  }
  return {};
}

std::expected<void, int> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) return std::unexpected(errno);
  return {};
}

bool no_replace_rename_unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

std::expected<void, int> move_by_link(const std::filesystem::path& from, const std::filesystem::path& to) {
  // No AT_SYMLINK_FOLLOW: a link at from is given the new name itself, as a rename would.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return std::unexpected(errno);
  const auto undo = [&](int error) -> std::expected<void, int> {
    ::unlink(to.c_str());
    return std::unexpected(error);
  };
  struct stat linked {};
  struct stat old {};
  if (::lstat(to.c_str(), &linked) != 0) return undo(errno);
  if (::lstat(from.c_str(), &old) != 0) return errno == ENOENT ? std::expected<void, int>() : undo(errno);
  // Something put in from's place since the link was made is not the file being moved.
  if (linked.st_dev != old.st_dev || linked.st_ino != old.st_ino) return {};
  if (::unlink(from.c_str()) != 0) return undo(errno);
  return {};
}

Result<std::filesystem::path> create_unique_dir(const std::filesystem::path& parent, std::string_view prefix) {
  std::string pattern = (parent / prefix).string();
  pattern += "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return fail(os_text(errno));
  return std::filesystem::path(std::move(pattern));
}

}  // namespace tavn
