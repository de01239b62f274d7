// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavn {

// Gives read-only access to a whole regular file through a memory map that the object owns. open
// sets data_ and size_, a move hands them over and leaves the source empty, and release unmaps in
// the destructor and before an assignment takes over another map. Null data_ with size_ 0 means no
// map, which is also what an empty file gives, so a successful open does not promise a pointer.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() noexcept {
  if (data_ != nullptr && size_ > 0) {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  data_ = nullptr;
  size_ = 0;
}

// Pointers into the map stay valid: a dropped page is read from the file again at its next use.
void MappedFile::release_resident() const noexcept {
  // Never written, so nothing of the process's own is lost: a failed advice only keeps the pages.
  if (data_ != nullptr && size_ > 0) (void)::madvise(const_cast<std::uint8_t*>(data_), size_, MADV_DONTNEED);
}

std::expected<MappedFile, std::error_code> MappedFile::open(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::system_category()));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Taken before close, which may change errno.
    std::error_code ec(errno, std::system_category());
    ::close(fd);
    return std::unexpected(ec);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  MappedFile file;
  // mmap refuses a length of 0, so an empty file skips it.
  if (st.st_size > 0) {
    void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
      std::error_code ec(errno, std::system_category());
      ::close(fd);
      return std::unexpected(ec);
    }
    file.data_ = static_cast<const std::uint8_t*>(view);
    file.size_ = static_cast<std::uint64_t>(st.st_size);
  }
  // The map keeps the file's pages; the descriptor is not needed past this point.
  ::close(fd);
  return file;
}

}  // namespace tavn
