// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

// Wraps the Linux descriptor calls for opening, reading, writing and inspecting files. Callers
// describe an open with FileOpen, which is turned into flags here, always with close-on-exec.
// Failures come in two forms: functions with errno in their result type return the raw number for
// callers that branch on it, while the Result ones turn it into text, write_all and read_some by
// calling their errno counterparts. Opens, reads and writes interrupted by a signal are retried.
int open_flags(const FileOpen& how) {
  int flags = O_CLOEXEC;
  switch (how.access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
  }
  switch (how.creation) {
    case FileCreation::OpenExisting: break;
    case FileCreation::CreateOrTruncate: flags |= O_CREAT | O_TRUNC; break;
    case FileCreation::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileCreation::OpenOrCreate: flags |= O_CREAT; break;
  }
  if (!how.follow_links) flags |= O_NOFOLLOW;
  if (how.non_blocking) flags |= O_NONBLOCK;
  if (how.append) flags |= O_APPEND;
  return flags;
}

// Symlink can come from link_info, because lstat describes the link itself instead of its target.
FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::Symlink;
  return FileKind::Other;
}

FileInfo info_of(const struct stat& st) {
  return FileInfo{S_ISREG(st.st_mode), static_cast<std::uint64_t>(st.st_size), kind_of(st.st_mode)};
}

}  // namespace

std::expected<UniqueFd, int> open_file(const std::filesystem::path& path, const FileOpen& how) {
  const int flags = open_flags(how);
  int fd;
  do {
    // The permissions matter only when the flags let open create the file, and the process umask
    // still reduces them.
    fd = ::open(path.c_str(), flags, static_cast<mode_t>(how.permissions));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno);
  return UniqueFd(fd);
}

Result<void> close_file(UniqueFd file) {
  // No retry on EINTR: Linux has released the descriptor whatever close answers.
  if (::close(file.release()) != 0) return fail(os_text(errno));
  return {};
}

Result<void> write_all(int fd, ByteSpan bytes) {
  if (auto written = write_all_or_errno(fd, bytes); !written) return fail(os_text(written.error()));
  return {};
}

std::expected<void, int> write_all_or_errno(int fd, ByteSpan bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (written == 0) return std::unexpected(EIO);  // a write that takes nothing would loop for ever
    // write may take only part of the data: if 4 of 10 bytes go out, the loop continues with the
    // other 6. An empty span succeeds without a call, and after an error some bytes may already be
    // written.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

// Makes one successful read, which may return less than asked. For a non-empty buffer 0 means end
// of file.
std::expected<std::size_t, int> read_some_or_errno(int fd, std::span<std::uint8_t> out) {
  ssize_t got;
  do {
    got = ::read(fd, out.data(), out.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::unexpected(errno);
  return static_cast<std::size_t>(got);
}

Result<std::size_t> read_some(int fd, std::span<std::uint8_t> out) {
  std::expected<std::size_t, int> got = read_some_or_errno(fd, out);
  if (!got) return fail(os_text(got.error()));
  return *got;
}

// Keeps reading until the buffer is full or the file ends, so a count below out.size() means the
// end was reached. If a later read fails, only the error is returned, not the number of bytes
// already read.
Result<std::size_t> read_full(int fd, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    Result<std::size_t> got = read_some(fd, out.subspan(done));
    if (!got) return got;
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

Result<void> seek_to(int fd, std::uint64_t offset) {
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail(os_text(errno));
  return {};
}

Result<FileInfo> file_info(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_text(errno));
  return info_of(st);
}

std::expected<std::optional<FileInfo>, int> link_info(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // A path that does not exist is an answer, not a failure: it gives an empty optional, while
    // other errors keep their number.
    if (errno == ENOENT) return std::optional<FileInfo>();
    return std::unexpected(errno);
  }
  return std::optional<FileInfo>(info_of(st));
}

// The copy shares its file offset with the original, so seeking or reading through one moves the
// other. If fcntl fails, the result wraps -1 and errno holds the reason.
UniqueFd duplicate_fd(int fd) { return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

}  // namespace tavn
