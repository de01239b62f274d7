// SPDX-License-Identifier: Apache-2.0
#include "update/new_version_handover.h"

#include "main/instance_marker.h"

namespace tavn::settings_update {
namespace {

constexpr std::string_view kProgramName = "tavn_settings";

Result<void> fail(std::string text) { return std::unexpected(std::move(text)); }

Result<void> wait_for_window(std::uint64_t marker, const ExitProbe& ended, const NewVersionEnv& env) {
  const auto deadline = env.now() + kNewWindowDeadline;
  for (;;) {
    if (env.window_shown(marker)) return {};
    const Result<std::optional<int>> exit = ended();
    if (!exit) return fail(exit.error());
    // An end with 0 may be a start that handed over to a window still coming: only the deadline
    // decides then.
    if (*exit && **exit != 0) return fail("新版设置退出：" + std::to_string(**exit));
    if (env.now() >= deadline) return fail(std::string(kNewWindowNotReady));
    env.sleep(kNewWindowPoll);
  }
}

}  // namespace

Result<void> hand_over_to_new_version(const ReleaseInfo& chosen, const NewVersionEnv& env) {
  const auto version = env.read_registry("Version");
  if (!version || version->string() != chosen.version_name) {
    return fail("系统登记版本 " + (version ? version->string() : std::string("（无）")) + "，预期 " +
                chosen.version_name);
  }
  const auto install_dir = env.read_registry("InstallDir");
  if (!install_dir || !install_dir->is_absolute()) return fail(std::string(kMissingInstallDir));
  Result<ExitProbe> started = env.start(*install_dir / kProgramName, {"--page", "about"});
  if (!started) return fail("启动新版设置失败：" + started.error());
  return wait_for_window(settings_shell::instance_marker(chosen.version_code), *started, env);
}

}  // namespace tavn::settings_update
