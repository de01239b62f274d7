// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole way from a release record to a package that may run: the download into the update
// folder, the release's detached signature, the install folder's release key, then the one opening
// the checks and the run share. The settings program's update flow and the updater both take it.
#include <expected>
#include <filesystem>
#include <string>

#include "install/verified_package.h"
#include "net/release_info.h"

namespace tavn::updater {

// Where the way stopped: the download and the checks are download failures to the updater; a
// package that lies elsewhere or is no regular .msi or .exe is an install failure.
enum class PackageFetchStage { Download, Place, Check };

struct PackageFetchError {
  PackageFetchStage stage = PackageFetchStage::Download;
  std::string text;
};

struct FetchedPackage {
  std::filesystem::path path;
  VerifiedPackage package;
};

// Blocking: never call it on a window's thread.
std::expected<FetchedPackage, PackageFetchError> fetch_verified_package(const ReleaseInfo& release,
                                                                        const std::filesystem::path& update_dir);

}  // namespace tavn::updater
