// SPDX-License-Identifier: Apache-2.0
#pragma once
// One settings program per user and version: the first start holds an exclusive lock on
// "TavnTypeSettings-<marker>.lock" in the runtime folder; a start that finds it held is the second.
// A crash releases the lock with the process.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ime_core/base/result.h"
#include "ime_core/platform/file_lock.h"

namespace tavn::settings_shell {

enum class InstanceRole : std::uint8_t { first, second };

struct InstanceClaim {
  InstanceRole role = InstanceRole::first;
  std::optional<FileLock> lock;  // held by a first instance that could take it
};

std::string instance_lock_name(std::uint64_t marker);

// A lock that cannot be had at all is logged, and the start goes on as a first instance without
// it (two windows may then run at once).
InstanceClaim claim_single_instance(const Result<std::filesystem::path>& runtime, std::uint64_t marker);

}  // namespace tavn::settings_shell
