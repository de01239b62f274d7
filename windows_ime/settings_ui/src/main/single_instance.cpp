// SPDX-License-Identifier: Apache-2.0
#include "main/single_instance.h"

#include <fmt/format.h>

#include <string_view>

#include "log/service_log.h"

namespace tavn::settings_shell {
namespace {

constexpr std::string_view kLockFailedLine = "单实例互斥体获取失败，继续启动：{}";

}  // namespace

// Version code 7 gives marker 15 and so "TavnTypeSettings-15.lock"; two versions use different
// files and do not block each other.
std::string instance_lock_name(std::uint64_t marker) { return "TavnTypeSettings-" + std::to_string(marker) + ".lock"; }

InstanceClaim claim_single_instance(const Result<std::filesystem::path>& runtime, std::uint64_t marker) {
  // An error is carried along to held, so a missing runtime folder, a lock file that cannot be
  // opened and a failed attempt all end in the one branch below.
  Result<FileLock> lock = runtime ? FileLock::open(*runtime / instance_lock_name(marker)) : fail(runtime.error());
  const Result<bool> held = lock ? lock->try_lock_exclusive() : fail(lock.error());
  if (!held) {
    write_log_line(LogLevel::Warn, fmt::format(fmt::runtime(kLockFailedLine), held.error()));
    return InstanceClaim{InstanceRole::first, std::nullopt};
  }
  // Here the attempt itself worked and the answer was no: another holder has the lock.
  if (!*held) return InstanceClaim{InstanceRole::second, std::nullopt};
  return InstanceClaim{InstanceRole::first, std::move(*lock)};
}

}  // namespace tavn::settings_shell
