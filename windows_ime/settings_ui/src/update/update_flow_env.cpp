// SPDX-License-Identifier: Apache-2.0
#include "update/update_flow_env.h"

#include <thread>

#include "ime_core/platform/os_text.h"
#include "install/installer_launch.h"
#include "install/update_package.h"
#include "link/install_dir.h"
#include "log/service_log.h"
#include "main/settings_window_lookup.h"
#include "net/update_check.h"
#include "platform/started_program.h"
#include "settings_file/data_file_paths.h"
#include "settings_file/settings_transaction.h"

namespace tavn::settings_update {
namespace {

Result<ExitProbe> start_new_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  auto started = settings_platform::start_program(program, arguments);
  if (!started) return std::unexpected(os_text(started.error()));
  auto watched = std::make_shared<settings_platform::StartedProgram>(std::move(*started));
  return ExitProbe([watched]() -> Result<std::optional<int>> {
    auto ended = watched->exit_code_if_ended();
    if (!ended) return std::unexpected(os_text(ended.error()));
    return *ended;
  });
}

}  // namespace

LogSink& update_log() {
  static ServiceLogSink log;
  return log;
}

UpdateFlowEnv system_update_flow_env() {
  UpdateFlowEnv env;
  env.read_settings = [] { return settings_file::read_settings_locked(settings_file::settings_json_path()); };
  env.check = [](std::string_view api_base) { return check_for_update(api_base); };
  env.update_folder = updater::update_dir();
  env.fetch = updater::fetch_verified_package;
  env.run_installer = updater::run_verified_installer;
  env.new_version.read_registry = settings_link::read_install_dir;
  env.new_version.start = start_new_program;
  env.new_version.window_shown = [](std::uint64_t marker) {
    return settings_shell::find_settings_window(marker).has_value();
  };
  env.new_version.now = [] { return std::chrono::steady_clock::now(); };
  env.new_version.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  env.log = &update_log();
  return env;
}

}  // namespace tavn::settings_update
