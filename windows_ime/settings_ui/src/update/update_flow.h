// SPDX-License-Identifier: Apache-2.0
#pragma once
// The about page's install of the release the user confirmed, run on a job thread: the source
// checked, the manifest asked again, the package fetched and verified, the source checked again,
// the package looked at once more on its descriptor, the installer run and, once installed, the new
// version's settings program started and its window awaited. One run per user at a time, under the
// update folder's install.lock. Every road ends in exactly one event.
#include <filesystem>
#include <functional>
#include <string>

#include "control/job_event.h"
#include "install/install_outcome.h"
#include "install/verified_download.h"
#include "log/log_sink.h"
#include "net/release_info.h"
#include "text_catalog/ui_strings.h"
#include "update/installer_package_check.h"
#include "update/new_version_handover.h"
#include "update/update_check_job.h"
#include "update/update_source.h"

namespace tavn::settings_update {

inline constexpr std::string_view kInstallLockName = "install.lock";

using PackageFetch = std::function<std::expected<updater::FetchedPackage, updater::PackageFetchError>(
    const ReleaseInfo& release, const std::filesystem::path& update_folder)>;
// Runs the package by its own kind: Windows Installer for an msi, the package itself for an exe.
using InstallerRun = std::function<Result<updater::InstallOutcome>(const updater::VerifiedPackage& package)>;

// What a run works on; the program's is system_update_flow_env, tests give their own platform.
struct UpdateFlowEnv {
  SettingsRead read_settings;
  UpdateCheckRun check;
  std::filesystem::path update_folder;
  PackageFetch fetch;
  InstallerRun run_installer;
  NewVersionEnv new_version;
  LogSink* log = nullptr;
};

using UpdateEventPost = std::function<void(JobEvent event)>;

// The job's body. Posts exactly one event, while the run still holds install.lock, so that no
// second run starts before the first one's answer is on its way: UpdateChecked (with api_base)
// for every end but two, UpdateApplied true with "msg.done" once the new version's window is
// shown, false with "msg.update.restart" when the system must restart. Failures are logged at
// WARN with their reason; the user sees only the catalog's texts.
void run_update_control(const ReleaseInfo& chosen, const std::string& api_base, const UiTables& texts,
                        const UpdateFlowEnv& env, const UpdateEventPost& post);

// The same run, its one event returned.
JobEvent run_update_control(const ReleaseInfo& chosen, const std::string& api_base, const UiTables& texts,
                            const UpdateFlowEnv& env);

}  // namespace tavn::settings_update
