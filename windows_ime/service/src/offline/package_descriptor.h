// SPDX-License-Identifier: Apache-2.0
#pragma once
// Asking the maker's service for the offline OCR package: the request, the waits while it is still
// being built, and the descriptor that says where the archive is and how to check it.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "account/account_token.h"
#include "ime_core/json/json.h"
#include "offline/download_error.h"
#include "offline/runtime.h"

namespace tavn {

class ApiAgent;
class SettingsStore;

inline constexpr std::string_view kPackageUrlPath = "/api/v1/offline/package/url";
// The server's name for the only build it makes for this program.
inline constexpr std::string_view kPackagePlatform = "windows_x64";
inline constexpr std::string_view kPackageReplyUnreadable = "打包报文异常：";
inline constexpr std::string_view kPackageReplyIncomplete = "打包报文缺 downloadUrl / sha256";
inline constexpr std::string_view kPackageSignInAgain = "请重新登录";
inline constexpr std::string_view kPackageBuildTimedOut = "后台打包超时，请稍后再试";

inline constexpr std::chrono::seconds kPackageDefaultWait{10};
inline constexpr std::chrono::seconds kPackageShortestWait{3};
inline constexpr std::chrono::seconds kPackageLongestWait{120};
// Counted from the first request; a wait and the request after it may run past it.
inline constexpr std::chrono::seconds kPackageBuildLimit{600};

struct PackageDescriptor {
  std::string download_url;
  std::string sha256;           // hex, any letter case
  std::uint64_t size_bytes = 0;  // 0: unknown
  std::string file_name;        // empty: the task's default name
  std::string version;
  // Read so that a reply of the wrong shape is noticed, otherwise unused.
  std::string expires_at;
  std::uint64_t ttl_seconds = 0;
  std::vector<std::string> features;
  std::vector<std::string> languages;
  std::vector<std::string> requested_languages;
  std::vector<std::pair<std::string, std::vector<std::string>>> unsupported;

  friend bool operator==(const PackageDescriptor&, const PackageDescriptor&) = default;
};

// The body of one request: languages in the job's order, the platform, the dialect's code ("wz",
// "ad", "kb" for 0, 1, 2; any other byte as 0).
JsonValue package_request_body(const std::vector<std::string>& languages, std::uint8_t dialect);

// Every field may be absent and takes its empty value; a present field of another type, or a reply
// that is no object, is refused with a message naming what was wrong.
std::expected<PackageDescriptor, std::string> read_package_descriptor(const JsonValue& reply);

// How long to wait before asking again, or 0 when the package is ready: a 202, or a "status" of
// exactly "building", is still building.
std::chrono::seconds package_build_wait(long status, const JsonValue& reply);

// The waits go through these, so that a test runs ten minutes of building in no time.
struct PackageWaitClock {
  std::function<void(std::chrono::seconds)> sleep = [](std::chrono::seconds s) { std::this_thread::sleep_for(s); };
  std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
};

struct PackageRequestContext {
  std::shared_ptr<ApiAgent> agent;
  std::string api_base;  // without trailing "/"
  std::shared_ptr<SettingsStore> store;  // the account compared after every reply, signed out on 401
  PackageWaitClock clock;
};

using PackageDescriptorResult = std::expected<PackageDescriptor, PackageTaskOutcome>;

// Asks for the package with the bearer token of account until it is built: Cancelled when the
// cancel flag is seen (before the first request, and at every second of a wait), otherwise a
// Failure with the user's text. Blocks the calling thread for the whole wait.
PackageDescriptorResult request_package_url(const PackageRequestContext& context, OfflineRuntime& runtime,
                                            const AccountIdentity& account, const std::vector<std::string>& languages,
                                            std::uint8_t dialect, const DownloadControl& control);

}  // namespace tavn
