// SPDX-License-Identifier: Apache-2.0
#include "platform/whole_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

// Loads a file's bytes either into a vector through read(2) or as a private mapping that FileBytes
// owns and unmaps. map_whole_file tries the mapping first and falls back to read_whole_file, so
// callers get one type, and bytes() picks whichever storage is in use. Both loaders refuse
// directories and turn errno into text at once, before another call can change it.
Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) return fail(os_error_text(file.error()));
  struct stat st {};
  if (::fstat(file->get(), &st) != 0) return fail(os_error_text(errno));
  // A folder under the file's name reads as the OS refuses reading a folder.
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  // Only a regular file's st_size serves as a length here; anything else starts empty and grows
  // through more.
  std::vector<std::uint8_t> bytes(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t have = 0;
  // The size is only what the file held when asked: a file that grew meanwhile is read to its end.
  std::uint8_t more[4096];
  for (;;) {
    // With st_size 10000 and a file grown to 12000, reads fill the vector to 10000, then the other
    // 2000 arrive in more and are appended. Only a read of 0 bytes ends the loop.
    const bool into_bytes = have < bytes.size();
    const ssize_t got = into_bytes ? ::read(file->get(), bytes.data() + have, bytes.size() - have)
                                   : ::read(file->get(), more, sizeof more);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(os_error_text(errno));
    if (got == 0) break;
    if (!into_bytes) bytes.insert(bytes.end(), more, more + got);
    have += static_cast<std::size_t>(got);
  }
  // Cuts off the zeroed tail when the file turned out shorter than st_size.
  bytes.resize(have);
  return bytes;
}

// The source must forget its mapping, or both destructors would unmap the same pages.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mapped_size_(std::exchange(other.mapped_size_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    // Unmaps what this object held, which overwriting mapped_ would leak.
    release();
    owned_ = std::move(other.owned_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mapped_size_ = std::exchange(other.mapped_size_, 0);
  }
  return *this;
}

FileBytes::~FileBytes() { release(); }

void FileBytes::release() noexcept {
  if (mapped_ != nullptr) ::munmap(mapped_, mapped_size_);
  mapped_ = nullptr;
  mapped_size_ = 0;
}

std::span<std::uint8_t> FileBytes::bytes() {
  if (mapped_ != nullptr) return {static_cast<std::uint8_t*>(mapped_), mapped_size_};
  return owned_;
}

std::span<const std::uint8_t> FileBytes::bytes() const {
  if (mapped_ != nullptr) return {static_cast<const std::uint8_t*>(mapped_), mapped_size_};
  return owned_;
}

Result<FileBytes> map_whole_file(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) return fail(os_error_text(file.error()));
  struct stat st {};
  if (::fstat(file->get(), &st) != 0) return fail(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    // The mapping stays valid after file closes its descriptor on return.
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, file->get(), 0);
    if (mapped != MAP_FAILED) {
      FileBytes bytes;
      bytes.mapped_ = mapped;
      bytes.mapped_size_ = size;
      return bytes;
    }
  }
  auto read = read_whole_file(path);
  if (!read) return fail(read.error());
  return FileBytes(std::move(*read));
}

}  // namespace tavn
