// SPDX-License-Identifier: Apache-2.0
#include "platform/confined_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavn {
namespace {

bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

int open_at(int dir, const std::string& name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The folder name below dir, made when missing, never through a link; a name another caller made
// between the two steps is simply opened.
std::expected<UniqueFd, int> open_or_make_folder(int dir, const std::string& name) {
  int fd = open_at(dir, name, O_RDONLY | O_DIRECTORY);
  if (fd < 0 && errno == ENOENT) {
    if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno);
    fd = open_at(dir, name, O_RDONLY | O_DIRECTORY);
  }
  if (fd < 0) {
    const int error = errno;
    // With O_DIRECTORY Linux answers a link with ENOTDIR, as it answers a file: tell them apart.
    struct stat st {};
    if (error == ENOTDIR && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      return std::unexpected(ELOOP);
    }
    return std::unexpected(error);
  }
  return UniqueFd(fd);
}

}  // namespace

std::expected<ConfinedFolder, int> ConfinedFolder::open(const std::filesystem::path& root) {
  const int fd = open_at(AT_FDCWD, root.string(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return std::unexpected(errno);
  return ConfinedFolder(UniqueFd(fd));
}

std::expected<UniqueFd, int> ConfinedFolder::create_file(std::span<const std::string> folders,
                                                         std::string_view name) const {
  if (!plain_name(name)) return std::unexpected(EINVAL);
  UniqueFd held;
  int at = root_.get();
  for (const std::string& folder : folders) {
    if (!plain_name(folder)) return std::unexpected(EINVAL);
    auto next = open_or_make_folder(at, folder);
    if (!next) return std::unexpected(next.error());
    held = std::move(*next);
    at = held.get();
  }
  // O_NONBLOCK: a FIFO at the name fails at once instead of holding the unpack up; regular files
  // ignore it.
  const int fd = open_at(at, std::string(name), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0600);
  if (fd < 0) return std::unexpected(errno);
  return UniqueFd(fd);
}

}  // namespace tavn
