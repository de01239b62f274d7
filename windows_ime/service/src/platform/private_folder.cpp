// SPDX-License-Identifier: Apache-2.0
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavn {

std::expected<void, int> ensure_private_folder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::unexpected(errno);
  // Another user could place or read lock files in a folder that fails any of these.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return std::unexpected(EACCES);
  return {};
}

unsigned current_user_id() { return static_cast<unsigned>(::geteuid()); }

}  // namespace tavn
