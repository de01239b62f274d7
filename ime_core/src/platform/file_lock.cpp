// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

// 0 or the errno of flock; a wait cut short by a signal is resumed.
int flock_retrying(int fd, int operation) {
  // Without LOCK_NB this call sleeps until the lock is free, and a signal handler can end that
  // sleep early.
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The errno becomes text here, so a caller that has to branch on the number needs the _or_errno
// methods.
Result<void> apply(int fd, int operation) {
  if (int error = flock_retrying(fd, operation); error != 0) return fail(os_text(error));
  return {};
}

}  // namespace

Result<void> lock_exclusive_waiting(int fd) { return apply(fd, LOCK_EX); }

Result<FileLock> FileLock::open(const std::filesystem::path& path, LockFileLinks links) {
  auto lock = open_or_errno(path, links);
  if (!lock) return fail(os_text(lock.error()));
  return std::move(*lock);
}

std::expected<FileLock, int> FileLock::open_or_errno(const std::filesystem::path& path, LockFileLinks links) {
  // With Refuse, a symbolic link as the last name of the path fails with ELOOP; links among the
  // folders above it are still followed.
  const int no_link = links == LockFileLinks::Refuse ? O_NOFOLLOW : 0;
  int fd;
  do {
    // O_CLOEXEC keeps a program started by exec from inheriting the open file and holding its lock
    // on. The mode counts only when the file is created.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | no_link, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno);
  return FileLock(fd);
}

// A flock lock belongs to the open file, so it moves along with the descriptor; -1 marks the
// source as owning nothing.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> FileLock::lock_shared() { return apply(fd_, LOCK_SH); }
// Going from shared to exclusive is not one step: flock may drop the held lock first, and another
// process can get in between.
Result<void> FileLock::lock_exclusive() { return apply(fd_, LOCK_EX); }
Result<void> FileLock::unlock() { return apply(fd_, LOCK_UN); }

Result<bool> FileLock::try_lock_exclusive() {
  auto locked = try_lock_exclusive_or_errno();
  if (!locked) return fail(os_text(locked.error()));
  return *locked;
}

std::expected<void, int> FileLock::lock_exclusive_or_errno() {
  if (int error = flock_retrying(fd_, LOCK_EX); error != 0) return std::unexpected(error);
  return {};
}

std::expected<bool, int> FileLock::try_lock_exclusive_or_errno() {
  int error = flock_retrying(fd_, LOCK_EX | LOCK_NB);
  if (error == 0) return true;
  // A lock held elsewhere is an ordinary answer, not an error.
  if (error == EWOULDBLOCK) return false;
  return std::unexpected(error);
}

}  // namespace tavn
