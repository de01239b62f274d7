// SPDX-License-Identifier: Apache-2.0
#pragma once
// The installer package of a release, fetched into the update folder of the data folder and only
// handed out once it verifies. The settings program and the updater fetch into the same folder
// under the same lock file, so only one of them writes a package at a time.
#include <filesystem>

#include "ime_core/base/result.h"
#include "net/release_info.h"
#include "offline/download_files.h"
#include "platform/http_client.h"

namespace tavn::updater {

// "<data root>/update". Nothing is made here.
std::filesystem::path update_dir();

// The client of a package fetch: the package transfer's limits (8 s to connect, an hour for a
// body that brings nothing, no limit on the whole call) and user agent, trusting the extra
// certificate authorities TAVN_EXTRA_CA_FILE names.
HttpClientOptions update_package_client_options();

// The path of the release's verified installer in update_dir, or why there is none. A package
// already there that verifies is returned without any request; otherwise it is fetched, resuming
// an earlier partial fetch, checked by length and SHA-256, flushed and renamed into place.
// Blocking: never call it on a window's thread.
Result<std::filesystem::path> download_update_package(const ReleaseInfo& release,
                                                      const std::filesystem::path& update_dir);

// The same with the client built from agent.
Result<std::filesystem::path> download_update_package(const ReleaseInfo& release,
                                                      const std::filesystem::path& update_dir,
                                                      const HttpClientOptions& agent);

// The package at its path, still open on the descriptor its length and SHA-256 were read on, so
// that its checks and its run need not open it by name or read it again.
struct UpdatePackageFile {
  std::filesystem::path path;
  DownloadedFile file;
};

// download_update_package, handing the package back opened.
Result<UpdatePackageFile> download_update_package_file(const ReleaseInfo& release,
                                                       const std::filesystem::path& update_dir);
Result<UpdatePackageFile> download_update_package_file(const ReleaseInfo& release,
                                                       const std::filesystem::path& update_dir,
                                                       const HttpClientOptions& agent);

}  // namespace tavn::updater
