// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one-run-at-a-time lock of the about page's update: an exclusive flock on a file of the
// update folder, held by the run from its first step to its result. A second run, in this process
// or another, finds it held and does nothing.
#include <expected>
#include <filesystem>
#include <optional>
#include <utility>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

// Held while it lives; the lock goes with the descriptor.
class HeldInstallLock {
 public:
  explicit HeldInstallLock(UniqueFd file) : file_(std::move(file)) {}

 private:
  UniqueFd file_;
};

enum class InstallLockState { Held, Busy };

struct InstallLockTry {
  InstallLockState state = InstallLockState::Busy;
  std::optional<HeldInstallLock> lock;  // set when Held
};

// Makes the file (0600, no link followed) when missing and takes the lock without waiting. Busy
// when another holder has it; the error is the errno of opening or locking.
std::expected<InstallLockTry, int> try_install_lock(const std::filesystem::path& lock_file);

}  // namespace tavn::settings_platform
