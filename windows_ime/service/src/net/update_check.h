// SPDX-License-Identifier: Apache-2.0
#pragma once
// The update check: the release manifest of the API base, the entry for this machine's processor,
// and the outcome kept in version-check.json. The service, the settings program and the updater
// run the same check.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "data_files/wall_clock.h"
#include "ime_core/base/result.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "platform/http_client.h"

namespace tavn {

inline constexpr std::string_view kUpdaterUserAgent = "TavnType-Updater/1.1.99";
inline constexpr std::chrono::milliseconds kUpdateCallLimit{15'000};
inline constexpr std::string_view kNoReleaseText = "当前 Windows 版本和系统架构尚无已发布的安装包";

// The updater's own client: its user agent and nothing else on a request, one limit for the whole
// call, a status of 400 or more a failure, bodies up to 10 MiB, the roots of TAVN_EXTRA_CA_FILE.
HttpClientOptions updater_client_options(std::chrono::milliseconds whole_call_limit = kUpdateCallLimit);

// What a check and its schedule run on; tests give their own folder, machine and clocks.
struct UpdateCheckEnv {
  std::filesystem::path data_dir;
  NativeMachineSource machine;
  WallClock wall_clock;
  std::function<std::uint64_t()> monotonic_ns;  // nanoseconds, for due instants
  std::chrono::milliseconds whole_call_limit = kUpdateCallLimit;
};

// The data folder, this machine, the system's clocks.
UpdateCheckEnv system_update_check_env();

// Refused in offline mode before anything is sent. Fetches the manifest, picks this machine's
// usable entry and writes version-check.json with it when newer than this build (else null).
// Without a usable entry the file is written all the same and the answer is kNoReleaseText.
// Every other failure leaves the file as it was.
Result<UpdateCheck> check_for_update(std::string_view api_base, const UpdateCheckEnv& env);
Result<UpdateCheck> check_for_update(std::string_view api_base);

// The updater's check: this machine's usable entry of the manifest, newer than this build or not.
// Neither refused in offline mode (the caller decides) nor written anywhere; without a usable
// entry the answer is kNoReleaseText.
Result<ReleaseInfo> fetch_release_entry(std::string_view api_base, const NativeMachineSource& machine,
                                        std::chrono::milliseconds whole_call_limit = kUpdateCallLimit);

}  // namespace tavn
