// SPDX-License-Identifier: Apache-2.0
#include "platform/written_file_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

Result<void> flush_written_file(const std::filesystem::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(os_text(errno));
  Result<void> flushed = flush_file(fd);
  ::close(fd);
  return flushed;
}

}  // namespace tavn
