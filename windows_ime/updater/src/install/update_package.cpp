#include "install/update_package.h"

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
#include "platform/written_file_flush.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;

// Shared with the settings program's update flow: every package fetch into the folder holds it.
constexpr std::string_view kDownloadLockName = "download.lock";

// The package when it is a regular file of the expected length whose digest is the expected one.
// Anything else (missing, a link, a folder, another length or digest) is no answer, so that the
// caller fetches it again; only a failed read is an error.
Result<bool> verified_package_present(const fs::path& package, std::uint64_t size, const std::string& digest) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(package, error))) return false;
  const std::uintmax_t length = fs::file_size(package, error);
  if (error || (size != 0 && length != size)) return false;
  auto found = downloaded_file_sha256(package);
  if (!found) return std::unexpected(std::move(found.error()));
  return *found == digest;  // both in lower case
}

// The transfer with a runtime of its own: nothing outside this call watches its progress or
// pauses it.
Result<fs::path> fetch_package(const HttpClientOptions& agent, const fs::path& folder, const DownloadRequest& request) {
  HttpClient client(agent);
  DownloadControl control;
  OfflineRuntime runtime;
  DownloadClock::time_point last_publication{};
  auto fetched = resumable_download(client, folder, request, DownloadContext{control, runtime, last_publication});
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
  auto file_name = package_file_name(release);
  if (!file_name) return std::unexpected(std::move(file_name.error()));
  const std::string digest = ascii_lower(release.sha256);
  const fs::path package = update_dir / *file_name;

  std::error_code made;
  fs::create_directories(update_dir, made);
  if (made) return fail(os_text(made.value()));
  auto lock = FileLock::open(update_dir / kDownloadLockName);
  if (!lock) return std::unexpected(std::move(lock.error()));
  if (auto held = lock->lock_exclusive(); !held) return std::unexpected(std::move(held.error()));

  auto present = verified_package_present(package, release.size, digest);
  if (!present) return std::unexpected(std::move(present.error()));
  if (*present) return package;

  auto fetched = fetch_package(agent, update_dir, DownloadRequest{release.download_url, digest, *file_name, release.size});
  if (!fetched) return fetched;
  if (auto flushed = flush_written_file(*fetched); !flushed) return std::unexpected(std::move(flushed.error()));
  if (auto renamed = replace_file(*fetched, package); !renamed) return std::unexpected(std::move(renamed.error()));
  remove_partial_download(update_dir, *file_name);
  return package;
}

}  // namespace tavn::updater
