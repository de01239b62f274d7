// SPDX-License-Identifier: Apache-2.0
#include "offline/package_task.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>
#include <utility>

#include "net/api_agent.h"
#include "offline/download_files.h"
#include "offline/gzip_stream.h"
#include "offline/manifest_install.h"
#include "offline/staged_package.h"
#include "offline/tarball.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using Outcome = PackageTaskOutcome;

// Runs one package job, from asking for the descriptor to the installed models, and reports how it
// ended. offline_package_task lets a PackageRun do the work, and its steps hand back an Outcome
// instead of ending the job themselves. If the account is still the one that asked,
// settle_job_state then clears or pauses the shared progress and report logs the result or sets
// the status. The code here takes the runtime lock in short blocks, apart from its calls to
// request, download and unpack.
Outcome failure(std::string text) { return Outcome{Outcome::Kind::Failure, std::move(text)}; }
Outcome of_kind(Outcome::Kind kind) { return Outcome{kind, {}}; }

void log_line(OfflineRuntime& runtime, LogLevel level, std::string_view text) {
  runtime.settings->log.write(level, std::string(kOfflineSdkLinePrefix) + std::string(text));
}

// The job's run up to its outcome; the finish reports it.
class PackageRun {
 public:
  // Both arguments are kept as references, so they must outlive the run; offline_package_task owns
  // the job by value and uses the object within one expression.
  PackageRun(const PackageJob& job, const PackageTaskEnv& env) : job_(job), env_(env), runtime_(*job.runtime) {}

  Outcome run() {
    {
      const auto guard = lock_offline_state(runtime_);
      // Copying the shared pointer keeps the control alive for the whole run, even if the
      // runtime's own pointer is reset meanwhile.
      control_ = runtime_.control;
    }
    if (!control_) return failure(std::string(kPackageTaskStateLost));
    SettingsStore& store = *runtime_.settings;
    const std::optional<AccountIdentity> now = current_account_identity(store);
    // Another account may have signed in between the start of the job and this thread running; the
    // job then ends before a request is sent.
    if (!now || *now != job_.account) return of_kind(Outcome::Kind::Cancelled);
    context_ = PackageRequestContext{api_agent(store), current_settings(store)->api_base_url, runtime_.settings,
                                     env_.wait};

    auto descriptor = ask_for_package();
    if (!descriptor) return descriptor.error();
    descriptor_ = std::move(*descriptor);
    // The digest in any letter case: the download and the manifest compare and store it lower-cased.
    request_ = DownloadRequest{descriptor_.download_url, descriptor_.sha256,
                               package_file_name(descriptor_.file_name), descriptor_.size_bytes};
    {
      const auto guard = lock_offline_state(runtime_);
      if (runtime_.progress) {
        runtime_.progress->phase = "downloading";
        runtime_.progress->total = request_.size_bytes;
        // Bytes left by an earlier try count at once: with 30 of 100 already in the partial file,
        // the progress starts at 30 and not at 0.
        runtime_.progress->done = partial_download_size(runtime_.layout.downloads, request_.file_name);
        runtime_.progress->file_name = request_.file_name;
      }
    }
    auto archive = download();
    if (!archive) return archive.error();
    return install(*archive);
  }

 private:
  PackageDescriptorResult ask_for_package() {
    return request_package_url(context_, runtime_, job_.account, job_.languages, job_.dialect, *control_);
  }

  // One refused address is asked for again: the descriptor's download addresses are short-lived.
  std::expected<fs::path, Outcome> download() {
    HttpClient agent(env_.transfer);
    auto last_publication = DownloadClock::now();
    auto archive = resumable_download(agent, runtime_.layout.downloads, request_,
                                      DownloadContext{*control_, runtime_, last_publication});
    if (!archive && archive.error().kind == DownloadError::Kind::UrlExpired) {
      auto again = ask_for_package();
      if (!again) return std::unexpected(again.error());
      // Only the address is taken from the new descriptor. Name, size and digest stay those of the
      // first, so the second try goes on with the same request. If it is refused as well, the
      // error goes through check_download like the others.
      request_.url = again->download_url;
      last_publication = DownloadClock::now();
      archive = resumable_download(agent, runtime_.layout.downloads, request_,
                                   DownloadContext{*control_, runtime_, last_publication});
    }
    if (!archive) return std::unexpected(check_download(archive.error()));
    return std::move(*archive);
  }

  Outcome install(const fs::path& archive) {
    bool replace_data = false;
    std::string installed_version;
    {
      const auto guard = lock_offline_state(runtime_);
      if (runtime_.progress) {
        runtime_.progress->phase = "extracting";
        runtime_.progress->done = runtime_.progress->total;
      }
      installed_version = runtime_.manifest.version;
      // Data is replaced only when both versions are known and differ as text: "1.2" and "1.3"
      // replace, while "1.2" and an empty version do not. An older version from the service
      // replaces too, as there is no ordering.
      replace_data = !installed_version.empty() && !descriptor_.version.empty() &&
                     installed_version != descriptor_.version;
    }
    if (replace_data) {
      log_line(runtime_, LogLevel::Info,
               fmt::format("离线包版本由 {} 变为 {}，整个数据目录将被替换", installed_version, descriptor_.version));
    }
    // Opened just to be tested and closed again, so that an unreadable file gets its own message
    // before the staging folder is touched.
    if (auto readable = GzipFileStream::open(archive); !readable) {
      return failure(std::string(kDownloadedFileUnreadable) + readable.error());
    }
    // Unpacked beside the package folder, without the account: the installed package stays as it
    // was until the whole archive was read, and a sign-in is never kept waiting by an unpack.
    const fs::path staging = runtime_.layout.root / kPackageStagingName;
    auto entries = unpack_offline_tarball(archive, staging);
    if (!entries) return failure(std::string(kPackageUnpackFailed) + entries.error());
    // The archive was read without a fault yet gave no entries, and reading it again would give
    // none either, so the staging folder and the download are both discarded.
    if (entries->empty()) {
      discard_staging_folder(staging);
      remove_partial_download(runtime_.layout.downloads, request_.file_name);
      return failure(std::string(kPackageHoldsNoModels));
    }

    // held stays in scope until the return, over the commit, the manifest and the enabling. The
    // account comes first and the runtime lock second, the same order as in offline_package_task;
    // keep it that way in new code.
    auto held = current_account_state(*runtime_.settings, job_.account);
    if (!held) {
      discard_staging_folder(staging);
      return failure(held.error());
    }
    if (auto moved = commit_staged_package(staging, runtime_.layout.pkg, replace_data); !moved) {
      return failure(std::string(kPackageUnpackFailed) + moved.error());
    }
    remove_partial_download(runtime_.layout.downloads, request_.file_name);
    const InstalledModels models = collect_installed_models(*entries, request_.sha256);
    {
      const auto guard = lock_offline_state(runtime_);
      // Merging and writing share one lock, so no snapshot can be taken between the two.
      merge_install_into_manifest(runtime_.manifest, models, job_.languages, job_.dialect, descriptor_.version,
                                  manifest_time_now(env_.wall));
      if (auto written = write_offline_manifest(runtime_.manifest, runtime_.layout.manifest); !written) {
        return failure(written.error());
      }
    }
    // Called after the lock block has ended and as the last step, so a commit or manifest write
    // that failed does not reach it.
    set_offline_enabled(runtime_, true);
    return of_kind(Outcome::Kind::Completed);
  }

  const PackageJob& job_;
  const PackageTaskEnv& env_;
  OfflineRuntime& runtime_;
  std::shared_ptr<DownloadControl> control_;
  PackageRequestContext context_;
  PackageDescriptor descriptor_;
  DownloadRequest request_;
};

// Dropping the control ends the busy state for every outcome. Only a pause keeps the progress: a
// job stopped at 40 of 100 still shows 40, with speed and remaining time at 0. Other outcomes
// clear it, and the snapshot falls back to what is installed or to the last notice.
void settle_job_state(OfflineRuntime& runtime, const Outcome& outcome) {
  const auto guard = lock_offline_state(runtime);
  runtime.control.reset();
  if (outcome.kind == Outcome::Kind::Paused && runtime.progress) {
    runtime.progress->paused = true;
    runtime.progress->phase = "paused";
    runtime.progress->bytes_per_sec = 0;
    runtime.progress->eta_secs = 0;
  } else {
    runtime.progress.reset();
  }
}

// Only a failure sets a status text and only completion clears it; a pause or a cancel writes a
// log line and leaves the status alone.
void report(OfflineRuntime& runtime, const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Completed:
      clear_offline_status(runtime);
      log_line(runtime, LogLevel::Info, kPackageInstalledLine);
      return;
    case Outcome::Kind::Paused: log_line(runtime, LogLevel::Info, kPackagePausedLine); return;
    case Outcome::Kind::Cancelled: log_line(runtime, LogLevel::Info, kPackageCancelledLine); return;
    case Outcome::Kind::Failure: set_offline_status(runtime, outcome.text, std::nullopt); return;
  }
}

}  // namespace

// The name becomes part of a path under the downloads folder, so anything that could lead out of
// it is swapped for the default: "a.tar.gz" is kept, while "x/a.tar.gz", "C:a", ".." and an empty
// name are not.
std::string package_file_name(std::string_view descriptor_name) {
  const bool plain = !descriptor_name.empty() && descriptor_name != "." && descriptor_name != ".." &&
                     descriptor_name.find_first_of("\\/:") == std::string_view::npos;
  return std::string(plain ? descriptor_name : kDefaultPackageFileName);
}

std::uint64_t partial_download_size(const fs::path& downloads, std::string_view file_name) {
  // With the error code, a missing partial file gives 0 instead of throwing.
  std::error_code error;
  const std::uintmax_t size = fs::file_size(downloads / (std::string(file_name) + ".part"), error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

void offline_package_task(PackageJob job, const PackageTaskEnv& env) {
  OfflineRuntime& runtime = *job.runtime;
  const Outcome outcome = PackageRun(job, env).run();
  // The outcome is of the account that asked: after a sign-in as another it is not reported, but
  // the job is over, so that the next download may start one.
  auto held = current_account_state(*runtime.settings, job.account);
  // Even a pause loses its progress here, and neither a status nor a log line is written by this
  // function.
  if (!held) {
    const auto guard = lock_offline_state(runtime);
    runtime.control.reset();
    runtime.progress.reset();
    return;
  }
  // Settling comes before reporting, so the job is no longer busy by the time its result is set or
  // logged.
  settle_job_state(runtime, outcome);
  report(runtime, outcome);
}

}  // namespace tavn
