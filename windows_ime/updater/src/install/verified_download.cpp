// SPDX-License-Identifier: Apache-2.0
#include "install/verified_download.h"

#include "install/package_signature.h"
#include "install/package_signature_fetch.h"
#include "install/update_package.h"
#include "platform/whole_file.h"

namespace tavn::updater {

namespace {

std::unexpected<PackageFetchError> stopped(PackageFetchStage stage, std::string text) {
  return std::unexpected(PackageFetchError{stage, std::move(text)});
}

}  // namespace

std::expected<FetchedPackage, PackageFetchError> fetch_verified_package(const ReleaseInfo& release,
                                                                        const std::filesystem::path& update_dir) {
  auto downloaded = download_update_package_file(release, update_dir);
  if (!downloaded) return stopped(PackageFetchStage::Download, std::move(downloaded.error()));
  std::filesystem::path path = downloaded->path;
  auto signature = fetch_package_signature(release.download_url);
  if (!signature) return stopped(PackageFetchStage::Check, std::move(signature.error()));
  auto key = read_whole_file(signing_key_path());
  if (!key) return stopped(PackageFetchStage::Check, std::string(kSignatureCheckFailed));
  auto package = open_checked_package(std::move(*downloaded), update_dir);
  if (!package) return stopped(PackageFetchStage::Place, std::move(package.error()));
  const std::string_view key_pem(reinterpret_cast<const char*>(key->data()), key->size());
  auto verified = verify_package(std::move(*package), release.size, release.sha256, *signature, key_pem);
  if (!verified) return stopped(PackageFetchStage::Check, std::move(verified.error()));
  return FetchedPackage{std::move(path), std::move(*verified)};
}

}  // namespace tavn::updater
