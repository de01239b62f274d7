// SPDX-License-Identifier: Apache-2.0
#include "flow/updater_flow.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <variant>

#include "dirs/install_dirs.h"
#include "flow/check_report.h"
#include "flow/command_line.h"
#include "flow/updater_settings.h"
#include "install/installer_launch.h"
#include "install/update_package.h"
#include "install/verified_download.h"
#include "log/service_log.h"
#include "net/update_check.h"
#include "platform/native_machine.h"
#include "platform/tls_provider.h"
#include "shutdown/apply_update.h"
#include "shutdown/stop_user_service.h"

namespace tavn::updater {

namespace {

void print_line(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

int report_failure(std::string_view text, int code) {
  print_line(stderr, text);
  return code;
}

int check_release(const UpdaterSettings& settings) {
  auto release = fetch_release_entry(settings.api_base_url, native_machine);
  if (!release) return report_failure(release.error(), kExitCheckFailed);
  print_line(stdout, check_report_json(*release));
  return kExitDone;
}

int fetch_release(const UpdaterSettings& settings, bool install) {
  auto release = fetch_release_entry(settings.api_base_url, native_machine);
  if (!release) return report_failure(release.error(), kExitCheckFailed);
  if (update_state(*release) == UpdateState::UpToDate) {
    print_line(stdout, "已是最新版本");
    return kExitDone;
  }
  auto fetched = fetch_verified_package(*release, update_dir());
  if (!fetched) {
    const int code = fetched.error().stage == PackageFetchStage::Place ? kExitInstallFailed : kExitDownloadFailed;
    return report_failure(fetched.error().text, code);
  }
  const std::string path = fetched->path.string();
  if (!install) {
    print_line(stdout, path);
    return kExitDone;
  }
  auto outcome = run_verified_installer(fetched->package);
  if (!outcome) return report_failure(outcome.error(), kExitInstallFailed);
  switch (*outcome) {
    case InstallOutcome::Installed:
      print_line(stdout, "安装完成");
      print_line(stdout, path);
      return kExitDone;
    case InstallOutcome::RestartRequired:
      print_line(stdout, "安装完成，请重启 Windows");
      return kExitRestartRequired;
    case InstallOutcome::Cancelled:
      print_line(stdout, "安装已取消");
      return kExitCancelled;
  }
  return kExitInstallFailed;
}

int stop_service() {
  if (auto stopped = stop_user_service(); !stopped) {
    return report_failure("停止服务进程失败：" + stopped.error(), kExitCheckFailed);
  }
  print_line(stdout, "服务进程已退出");
  return kExitDone;
}

int stop_running_service(RegistryView view) {
  if (auto stopped = apply_update(view); !stopped) {
    return report_failure("安装前退出服务失败：" + stopped.error(), kExitCheckFailed);
  }
  print_line(stdout, "当前用户运行中的服务已正常退出");
  return kExitDone;
}

}  // namespace

int run_updater(const std::vector<std::string>& arguments) {
  ServiceLogSink log;
  const UpdaterSettings settings = read_updater_settings(resolve_data_root(), log);
  if (settings.offline_mode && asks_release_server(arguments)) {
    return report_failure("单机模式已开启，请在设置中心关闭后再检查更新。", kExitCheckFailed);
  }
  install_tls_provider();
  const UpdaterCommand command = parse_command_line(arguments);
  return std::visit(
      [&](const auto& chosen) -> int {
        using Chosen = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<Chosen, CheckCommand>) return check_release(settings);
        if constexpr (std::is_same_v<Chosen, FetchCommand>) return fetch_release(settings, chosen.install);
        if constexpr (std::is_same_v<Chosen, ShutdownCommand>) return stop_service();
        if constexpr (std::is_same_v<Chosen, ShutdownRunningCommand>) return stop_running_service(chosen.view);
        if constexpr (std::is_same_v<Chosen, UsageError>) return report_failure(chosen.text, kExitUsage);
      },
      command);
}

}  // namespace tavn::updater
