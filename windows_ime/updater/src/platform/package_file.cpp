// SPDX-License-Identifier: Apache-2.0
#include "platform/package_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ime_core/platform/os_text.h"

namespace tavn::updater {

// Opens a package without following a link at its name, maps it read-only and keeps descriptor and
// mapping together in one move-only owner. open_package_file passes its descriptor to
// map_package_file, which builds the object. A moved-from object holds -1, null and 0, so its
// release does nothing.
PackageFile::PackageFile(PackageFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), map_(std::exchange(other.map_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PackageFile& PackageFile::operator=(PackageFile&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    map_ = std::exchange(other.map_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PackageFile::~PackageFile() { release(); }

void PackageFile::release() noexcept {
  if (map_ != nullptr) ::munmap(map_, size_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  map_ = nullptr;
  size_ = 0;
}

std::expected<PackageFile, PackageOpenError> open_package_file(const std::filesystem::path& path) {
  // Non-blocking, so a FIFO planted at the name cannot hold the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, because later calls may overwrite errno. O_NOFOLLOW makes a link at the last
    // name fail with ELOOP, hence NotRegular.
    const int error = errno;
    const PackageOpenFailure kind = error == ELOOP    ? PackageOpenFailure::NotRegular
                                    : error == ENOENT ? PackageOpenFailure::Missing
                                                      : PackageOpenFailure::Other;
    return std::unexpected(PackageOpenError{kind, os_error_text(error)});
  }
  return map_package_file(UniqueFd(fd));
}

std::expected<PackageFile, PackageOpenError> map_package_file(UniqueFd file) {
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::unexpected(PackageOpenError{PackageOpenFailure::NotRegular, os_error_text(errno)});
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* map = nullptr;
  // mmap refuses a length of zero, so an empty file keeps a null map and size 0, which release()
  // knows not to unmap.
  if (size > 0) {
    map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (map == MAP_FAILED) return std::unexpected(PackageOpenError{PackageOpenFailure::Other, os_error_text(errno)});
  }
  // Ownership of the descriptor passes to the PackageFile only here, once nothing more can fail.
  return PackageFile(file.release(), map, size);
}

std::expected<void, std::string> make_package_executable(const PackageFile& package) {
  // Works on the open descriptor, not the name, and replaces the whole mode: 0644 becomes 0700.
  if (::fchmod(package.descriptor(), S_IRWXU) != 0) return std::unexpected(os_error_text(errno));
  return {};
}

}  // namespace tavn::updater
