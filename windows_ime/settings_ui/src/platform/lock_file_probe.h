// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether another process holds a lock file exclusively, asked without waiting and without
// keeping anything: the running service holds its single-instance lock file so.
#include <expected>
#include <filesystem>

namespace tavn::settings_platform {

// True when the file exists and an exclusive lock on it is held elsewhere. A shared lock is taken
// and dropped at once, and a missing file is never made: the probe leaves no trace. The error is
// the errno of opening or locking.
std::expected<bool, int> lock_file_held_elsewhere(const std::filesystem::path& lock_file);

}  // namespace tavn::settings_platform
