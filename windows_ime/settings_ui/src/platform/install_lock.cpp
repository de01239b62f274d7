// SPDX-License-Identifier: Apache-2.0
#include "platform/install_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace tavn::settings_platform {

std::expected<InstallLockTry, int> try_install_lock(const std::filesystem::path& lock_file) {
  // Anything but a regular file is refused, and an existing lock another umask made readable is
  // made private again.
  UniqueFd file(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file) return std::unexpected(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::unexpected(errno);
  if (!S_ISREG(status.st_mode)) return std::unexpected(EINVAL);
  if ((status.st_mode & 07777) != 0600 && ::fchmod(file.get(), 0600) != 0) return std::unexpected(errno);
  for (;;) {
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
      return InstallLockTry{InstallLockState::Held, HeldInstallLock(std::move(file))};
    }
    if (errno == EWOULDBLOCK) return InstallLockTry{InstallLockState::Busy, std::nullopt};
    if (errno != EINTR) return std::unexpected(errno);
  }
}

}  // namespace tavn::settings_platform
