// SPDX-License-Identifier: Apache-2.0
#include "platform/dir_exchange.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

namespace tavn {

Result<bool> exchange_dirs(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Through syscall(): older C libraries have no renameat2 wrapper.
  if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  const int error = errno;
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return false;
  return fail(os_text(error));
}

}  // namespace tavn
