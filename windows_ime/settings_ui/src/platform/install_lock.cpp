#include "platform/install_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace tavn::settings_platform {

std::expected<InstallLockTry, int> try_install_lock(const std::filesystem::path& lock_file) {
  UniqueFd file(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file) return std::unexpected(errno);
  for (;;) {
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
      return InstallLockTry{InstallLockState::Held, HeldInstallLock(std::move(file))};
    }
    if (errno == EWOULDBLOCK) return InstallLockTry{InstallLockState::Busy, std::nullopt};
    if (errno != EINTR) return std::unexpected(errno);
  }
}

}  // namespace tavn::settings_platform
