// SPDX-License-Identifier: Apache-2.0
#include "platform/named_mutex.h"

#include <thread>

namespace tavn {

namespace {

// Short enough that a released mutex is taken again at once, long enough not to spin.
constexpr std::chrono::milliseconds kPollInterval{2};

}  // namespace

std::expected<NamedMutexHold, int> take_named_mutex(const std::filesystem::path& lock_file,
                                                    std::chrono::milliseconds wait) {
  auto file = FileLock::open_or_errno(lock_file);
  if (!file) return std::unexpected(file.error());
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto locked = file->try_lock_exclusive_or_errno();
    if (!locked) return std::unexpected(locked.error());
    if (*locked) return NamedMutexHold(std::move(*file));
    if (std::chrono::steady_clock::now() >= deadline) return std::unexpected(kNamedMutexTimedOut);
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace tavn
