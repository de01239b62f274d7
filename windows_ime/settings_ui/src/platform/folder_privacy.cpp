// SPDX-License-Identifier: Apache-2.0
#include "platform/folder_privacy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavn::settings_platform {

// Judges type, owner and mode from a single lstat, so a link is looked at itself and fails
// S_ISDIR; mode 0700 passes, 0750 does not.
std::expected<bool, int> folder_private_to_user(const std::filesystem::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(errno);
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace tavn::settings_platform
