// SPDX-License-Identifier: Apache-2.0
#include "update/update_flow.h"

#include <optional>
#include <system_error>
#include <utility>

#include "ime_core/platform/os_text.h"
#include "platform/install_lock.h"
#include "settings_file/release_offer.h"
#include "update/release_match.h"
#include "update/update_messages.h"

namespace tavn::settings_update {
namespace {

using settings_control::job_event::UpdateApplied;

class UpdateRun {
 public:
  UpdateRun(const ReleaseInfo& chosen, const std::string& api_base, const UiTables& texts, const UpdateFlowEnv& env)
      : chosen_(chosen), api_base_(api_base), texts_(texts), env_(env) {}

  void run(const UpdateEventPost& post) {
    std::error_code made;
    std::filesystem::create_directories(env_.update_folder, made);
    if (made) return post(install_failed("无法创建更新目录：" + os_text(made.value())));
    const auto lock = settings_platform::try_install_lock(env_.update_folder / kInstallLockName);
    if (!lock) return post(install_failed("无法锁定更新目录：" + os_text(lock.error())));
    if (lock->state == settings_platform::InstallLockState::Busy) return post(status(text("msg.task_running")));
    post(locked_run());
  }

 private:
  JobEvent locked_run() {
    if (auto changed = update_source_unchanged(api_base_, env_.read_settings)) return install_failed(*changed);
    const Result<UpdateCheck> fresh_check = env_.check(api_base_);
    if (!fresh_check) return install_failed(fresh_check.error());
    const auto fresh = settings_file::cached_release_if_newer(*fresh_check);
    if (!fresh) return status(up_to_date_message(texts_));
    // Offered now is what the user confirms: a changed offer is shown, not installed.
    if (!same_release(chosen_, *fresh)) return status(available_message(texts_, fresh->version_name));
    auto fetched = env_.fetch(*fresh, env_.update_folder);
    if (!fetched) return install_failed(fetched.error().text);
    if (auto changed = update_source_unchanged(api_base_, env_.read_settings)) return install_failed(*changed);
    const updater::VerifiedPackage& package = fetched->package;
    const Result<InstallerKind> kind = check_installer_package(package.file().descriptor(), env_.update_folder);
    if (!kind) return install_failed(kind.error());
    // The launcher goes by the kind the download named; the file must say the same.
    if ((*kind == InstallerKind::Msi) != (package.kind() == updater::PackageKind::Msi)) {
      return install_failed(updater::kPackageInvalid);
    }
    const Result<updater::InstallOutcome> outcome = env_.run_installer(package);
    if (!outcome) return install_failed(outcome.error());
    switch (*outcome) {
      case updater::InstallOutcome::RestartRequired: return applied(false, text("msg.update.restart"));
      case updater::InstallOutcome::Cancelled: return status(text("voice.cancelled"));
      case updater::InstallOutcome::Installed: break;
    }
    if (const Result<void> handed = hand_over_to_new_version(chosen_, env_.new_version); !handed) {
      warn(handed.error());
      return status(text("msg.update.open_failed"));
    }
    return applied(true, text("msg.done"));
  }

  std::string text(std::string_view key) const { return localized_text(texts_, key); }
  JobEvent status(std::string message) const { return update_status(std::move(message), api_base_); }
  static JobEvent applied(bool shown, std::string message) { return JobEvent{std::move(message), UpdateApplied{shown}}; }
  void warn(std::string_view reason) const {
    if (env_.log != nullptr) env_.log->write(LogLevel::Warn, reason);
  }
  JobEvent install_failed(std::string_view reason) const {
    warn(reason);
    return status(text("msg.update.install_failed"));
  }

  const ReleaseInfo& chosen_;
  const std::string api_base_;
  const UiTables& texts_;
  const UpdateFlowEnv& env_;
};

}  // namespace

void run_update_control(const ReleaseInfo& chosen, const std::string& api_base, const UiTables& texts,
                        const UpdateFlowEnv& env, const UpdateEventPost& post) {
  UpdateRun(chosen, api_base, texts, env).run(post);
}

JobEvent run_update_control(const ReleaseInfo& chosen, const std::string& api_base, const UiTables& texts,
                            const UpdateFlowEnv& env) {
  std::optional<JobEvent> posted;
  run_update_control(chosen, api_base, texts, env, [&posted](JobEvent event) { posted = std::move(event); });
  return std::move(*posted);
}

}  // namespace tavn::settings_update
