// SPDX-License-Identifier: Apache-2.0
#include "platform/open_file_place.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tavn::settings_platform {

// Finds an open descriptor's type with fstat and its path through its link in /proc/self/fd, and
// resolves a folder's name with realpath. Failures of these calls come back as errno values.
std::expected<OpenFilePlace, int> open_file_place(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::unexpected(errno);
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  char target[PATH_MAX];
  const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
  if (size < 0) return std::unexpected(errno);
  // readlink cuts without an error, so a result that fills the whole buffer may be incomplete and
  // is refused.
  if (static_cast<std::size_t>(size) >= sizeof target) return std::unexpected(ENAMETOOLONG);
  return OpenFilePlace{S_ISREG(status.st_mode), std::filesystem::path(std::string(target, static_cast<std::size_t>(size)))};
}

std::expected<std::filesystem::path, int> real_folder_path(const std::filesystem::path& folder) {
  // Given a null buffer, realpath allocates the result, which must be freed once copied.
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return std::unexpected(errno);
  std::filesystem::path path(resolved);
  std::free(resolved);
  return path;
}

}  // namespace tavn::settings_platform
