// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the update-check tests share: a data folder, a chosen machine and clocks that only move
// when a test moves them, and manifests built from a few entry members.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/update_check.h"
#include "temp_dir/temp_dir.h"

namespace tavn::testdata {

inline constexpr std::string_view kGoodSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
inline constexpr std::string_view kGoodUrl = "https://dl.example/tavn.msi";
// 2026-12-31 00:00:00 UTC.
inline constexpr std::int64_t kNowSeconds = 1'798'675'200;

// A manifest with one entry under key; members is the entry's inside, as written.
inline std::string manifest(std::string_view key, std::string_view members) {
  return "{\"" + std::string(key) + "\":{" + std::string(members) + "}}";
}

inline std::string entry_members(std::string_view code, std::string_view url = kGoodUrl,
                                 std::string_view sha = kGoodSha) {
  return "\"versionCode\":" + std::string(code) + ",\"downloadUrl\":\"" + std::string(url) + "\",\"sha256\":\"" +
         std::string(sha) + "\"";
}

class UpdateCheckFolder {
 public:
  explicit UpdateCheckFolder(NativeMachine machine = NativeMachine::X64) : machine_(machine) {}

  UpdateCheckEnv env() {
    UpdateCheckEnv env;
    env.data_dir = dir_.path();
    env.machine = [this] {
      ++machine_asked;
      return machine_;
    };
    env.wall_clock = [this] {
      ++wall_read;
      return std::chrono::system_clock::time_point(std::chrono::seconds(now_seconds));
    };
    env.monotonic_ns = [this] {
      ++monotonic_read;
      return monotonic_now;
    };
    env.whole_call_limit = std::chrono::milliseconds(5'000);
    return env;
  }

  std::filesystem::path file() const { return dir_.file(std::string(kVersionCheckFileName)); }
  const std::filesystem::path& path() const { return dir_.path(); }

  std::int64_t now_seconds = kNowSeconds;
  std::uint64_t monotonic_now = 1'000'000'000;
  int machine_asked = 0;
  int wall_read = 0;
  int monotonic_read = 0;

 private:
  TempDir dir_;
  NativeMachine machine_;
};

}  // namespace tavn::testdata
