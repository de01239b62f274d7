// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole road of an offline OCR package, on its own thread: ask the maker's service for it,
// download the archive with resume, unpack it, record it in the manifest and switch offline
// recognition on. Progress, pauses, cancels and failures go to the runtime and the log.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data_files/wall_clock.h"
#include "account/account_token.h"
#include "offline/download.h"
#include "offline/package_descriptor.h"

namespace tavn {

struct OfflineRuntime;

inline constexpr std::string_view kPackageThreadName = "tavn-offline-dl";
inline constexpr std::string_view kDefaultPackageFileName = "tavn-offline.tar.gz";
inline constexpr std::string_view kPackageTaskStateLost = "下载任务状态丢失";
inline constexpr std::string_view kDownloadedFileUnreadable = "打开下载文件失败：";
inline constexpr std::string_view kPackageUnpackFailed = "解包失败：";
inline constexpr std::string_view kPackageHoldsNoModels = "离线包里没有模型数据";
inline constexpr std::string_view kPackageInstalledLine = "离线包安装完成";
inline constexpr std::string_view kPackagePausedLine = "下载已暂停";
inline constexpr std::string_view kPackageCancelledLine = "下载已取消";

// What the download action hands the task; the task owns it.
struct PackageJob {
  AccountIdentity account;  // signed in when the download was asked for
  std::vector<std::string> languages;  // "mn_cyrl" and "mvf" only
  std::uint8_t dialect = 0;  // 0 wz, 1 ad, 2 kb
  std::shared_ptr<OfflineRuntime> runtime;
};

// What the task waits and measures with; tests run the waits in no time and a loopback transfer.
struct PackageTaskEnv {
  PackageWaitClock wait;
  WallClock wall = system_wall_clock();
  HttpClientOptions transfer = package_transfer_options();
};

// The archive's name in the downloads folder: the descriptor's, unless it is empty or not a plain
// file name (".", "..", or holding "\", "/" or ":").
std::string package_file_name(std::string_view descriptor_name);

// The size of <downloads>/<file_name>.part; 0 when it is missing or cannot be read.
std::uint64_t partial_download_size(const std::filesystem::path& downloads, std::string_view file_name);

// Runs to the end; its effects are the runtime, the package and downloads folders, manifest.json,
// the offline switch and the log.
void offline_package_task(PackageJob job, const PackageTaskEnv& env = {});

}  // namespace tavn
