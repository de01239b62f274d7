// SPDX-License-Identifier: Apache-2.0
#pragma once
// Named mutexes between the programs of one user: an exclusive flock on a lock file of that name,
// taken within a time limit. The lock belongs to the open file, so two holders in one process
// exclude each other too, and a process that ends releases what it held.
#include <chrono>
#include <expected>
#include <filesystem>

#include "ime_core/platform/file_lock.h"

namespace tavn {

// The mutex was not had within the time limit.
inline constexpr int kNamedMutexTimedOut = -1;

class NamedMutexHold {
 public:
  NamedMutexHold(NamedMutexHold&&) noexcept = default;
  NamedMutexHold& operator=(NamedMutexHold&&) noexcept = default;
  ~NamedMutexHold() = default;  // closing the lock file releases the mutex

 private:
  friend std::expected<NamedMutexHold, int> take_named_mutex(const std::filesystem::path&,
                                                             std::chrono::milliseconds);
  explicit NamedMutexHold(FileLock file) : file_(std::move(file)) {}
  FileLock file_;
};

// Opens (makes, 0600) the lock file and waits at most wait for its lock. The error is the errno of
// a lock file that cannot be opened or locked, or kNamedMutexTimedOut.
std::expected<NamedMutexHold, int> take_named_mutex(const std::filesystem::path& lock_file,
                                                    std::chrono::milliseconds wait);

}  // namespace tavn
