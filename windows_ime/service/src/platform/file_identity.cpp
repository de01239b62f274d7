#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

namespace tavn {

std::expected<FileIdentity, FileIdentityError> read_file_identity(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(FileIdentityError{false, os_error_text(errno)});
  struct stat info {};
  const int read = ::fstat(fd, &info);
  const int error = errno;
  ::close(fd);
  if (read != 0) return std::unexpected(FileIdentityError{true, os_error_text(error)});
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace tavn
