// SPDX-License-Identifier: Apache-2.0
#pragma once
// A lock over a lock file, shared between processes and between threads of one process (each
// FileLock object is its own holder). flock locks belong to the open file, so two objects over the
// same path exclude each other even in one process, and closing one never drops another's lock.
// Error texts are the OS messages.
#include <expected>
#include <filesystem>

#include "ime_core/base/result.h"

namespace tavn {

// Waits as long as another open file holds the lock, then holds the exclusive lock over the file
// of fd until that open file is closed. The error is the OS message.
Result<void> lock_exclusive_waiting(int fd);

// Whether a symbolic link at the lock file's name is opened (and a missing target made) or refused
// with ELOOP, for a lock in a folder where someone else may have put one.
enum class LockFileLinks { Follow, Refuse };

class FileLock {
 public:
  // Opens the lock file, creating it (0600) when it is missing. Nothing is locked yet.
  static Result<FileLock> open(const std::filesystem::path& path, LockFileLinks links = LockFileLinks::Follow);
  // open, with the errno as the error, for callers that word OS failures their own way.
  static std::expected<FileLock, int> open_or_errno(const std::filesystem::path& path,
                                                    LockFileLinks links = LockFileLinks::Follow);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Closing the file releases any lock still held.
  ~FileLock();

  // Block until granted. Changing between shared and exclusive is not atomic: the lock may be
  // released for a moment in between.
  Result<void> lock_shared();
  Result<void> lock_exclusive();
  // False when another holder has the file locked.
  Result<bool> try_lock_exclusive();
  // lock_exclusive and try_lock_exclusive with the errno as the error.
  std::expected<void, int> lock_exclusive_or_errno();
  std::expected<bool, int> try_lock_exclusive_or_errno();
  Result<void> unlock();

 private:
  explicit FileLock(int fd) noexcept : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace tavn
