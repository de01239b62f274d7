// SPDX-License-Identifier: Apache-2.0
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

namespace tavn {

namespace {

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The open and the read apart, so that a failure says which of them it was.
std::expected<FileIdentity, FileIdentityError> identity_through_open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileIdentityError{false, os_error_text(errno)});
  struct stat info {};
  const int read = ::fstat(fd, &info);
  const int error = errno;
  ::close(fd);
  if (read != 0) return std::unexpected(FileIdentityError{true, os_error_text(error)});
  return identity_of(info);
}

}  // namespace

std::expected<FileIdentity, FileIdentityError> read_file_identity(const std::filesystem::path& path) {
  // Asked on every key: one call where three would do, unless it fails.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return identity_of(info);
  return identity_through_open(path);
}

}  // namespace tavn
