// SPDX-License-Identifier: Apache-2.0
#include "platform/lock_file_probe.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

// Tests for an exclusive lock by trying a shared one without waiting: shared locks coexist, so
// only an exclusive holder makes flock fail with EWOULDBLOCK. An interrupted try is repeated.
std::expected<bool, int> lock_file_held_elsewhere(const std::filesystem::path& lock_file) {
  UniqueFd file(::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file) {
    if (errno == ENOENT) return false;
    return std::unexpected(errno);
  }
  for (;;) {
    if (::flock(file.get(), LOCK_SH | LOCK_NB) == 0) {
      (void)::flock(file.get(), LOCK_UN);
      return false;
    }
    if (errno == EWOULDBLOCK) return true;
    if (errno != EINTR) return std::unexpected(errno);
  }
}

}  // namespace tavn::settings_platform
