// SPDX-License-Identifier: Apache-2.0
#include "install/update_package.h"

#include <optional>
#include <string>
#include <system_error>

#include "dirs/install_dirs.h"
#include "ime_core/platform/file_lock.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "install/release_checks.h"
#include "offline/download.h"
#include "offline/download_files.h"
#include "platform/http_extra_roots.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;

// Shared with the settings program's update flow: every package fetch into the folder holds it.
constexpr std::string_view kDownloadLockName = "download.lock";

// The package opened once when it is a regular file of the expected length whose digest, read on
// that descriptor, is the expected one. Anything else (missing, a link, a folder, another length or
// digest) is no answer, so that the caller fetches it again; only a failed open or read is an error.
Result<std::optional<DownloadedFile>> verified_package_present(const fs::path& package, std::uint64_t size,
                                                               const std::string& digest) {
  auto file = open_downloaded_file(package);
  if (!file) {
    if (file.error().absent) return std::nullopt;
    return std::unexpected(std::move(file.error().text));
  }
  if (size != 0 && file->size() != size) return std::nullopt;
  if (auto hashed = hash_downloaded_file(*file); !hashed) return std::unexpected(std::move(hashed.error()));
  if (file->sha256() != digest) return std::nullopt;  // both in lower case
  return std::move(*file);
}

// The transfer with a runtime of its own: nothing outside this call watches its progress or
// pauses it.
Result<DownloadedFile> fetch_package(const HttpClientOptions& agent, const fs::path& folder,
                                     const DownloadRequest& request) {
  HttpClient client(agent);
  DownloadControl control;
  OfflineRuntime runtime;
  DownloadClock::time_point last_publication{};
  auto fetched = resumable_download_file(client, folder, request, DownloadContext{control, runtime, last_publication});
  if (!fetched) return fail(download_error_text(fetched.error()));
  return std::move(*fetched);
}

}  // namespace

fs::path update_dir() { return resolve_data_root() / "update"; }

HttpClientOptions update_package_client_options() {
  HttpClientOptions options = package_transfer_options();
  options.extra_roots = extra_roots_from_environment();
  return options;
}

Result<fs::path> download_update_package(const ReleaseInfo& release, const fs::path& update_dir) {
  return download_update_package(release, update_dir, update_package_client_options());
}

Result<fs::path> download_update_package(const ReleaseInfo& release, const fs::path& update_dir,
                                         const HttpClientOptions& agent) {
  auto fetched = download_update_package_file(release, update_dir, agent);
  if (!fetched) return std::unexpected(std::move(fetched.error()));
  return std::move(fetched->path);
}

Result<UpdatePackageFile> download_update_package_file(const ReleaseInfo& release, const fs::path& update_dir) {
  return download_update_package_file(release, update_dir, update_package_client_options());
}

Result<UpdatePackageFile> download_update_package_file(const ReleaseInfo& release, const fs::path& update_dir,
                                                       const HttpClientOptions& agent) {
  auto file_name = package_file_name(release);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  const std::string digest = ascii_lower(release.sha256);
  const fs::path package = update_dir / *file_name;

  std::error_code made;
  fs::create_directories(update_dir, made);
  if (made) return fail(os_text(made.value()));
  // A link put at the lock's name is refused: opening it could make or lock a file elsewhere.
  auto lock = FileLock::open(update_dir / kDownloadLockName, LockFileLinks::Refuse);
  if (!lock) return std::unexpected(std::move(lock.error()));
  if (auto held = lock->lock_exclusive(); !held) return std::unexpected(std::move(held.error()));

  auto present = verified_package_present(package, release.size, digest);
  if (!present) return std::unexpected(std::move(present.error()));
  if (*present) return UpdatePackageFile{package, std::move(**present)};

  const DownloadRequest request{release.download_url, digest, *file_name, release.size};
  auto fetched = fetch_package(agent, update_dir, request);
  if (!fetched) return std::unexpected(std::move(fetched.error()));
  // The descriptor is of the file the rename moves, so flushing it makes the package durable.
  if (auto flushed = flush_file(fetched->descriptor()); !flushed) return std::unexpected(std::move(flushed.error()));
  const fs::path part = update_dir / (*file_name + ".part");
  if (auto renamed = replace_file(part, package); !renamed) return std::unexpected(std::move(renamed.error()));
  remove_partial_download(update_dir, *file_name);
  return UpdatePackageFile{package, std::move(*fetched)};
}

}  // namespace tavn::updater
