// SPDX-License-Identifier: Apache-2.0
#include "ui/settings_launch.h"

#include <utility>

#include "dirs/install_dirs.h"
#include "ime_core/platform/os_text.h"
#include "platform/owned_path.h"
#include "platform/process_launch.h"
#include "threads/replaceable.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Starts the settings program from the install folder as a detached process, once the file has
// passed an ownership check. The check comes first, then the program name is put in front of the
// arguments, and the function held in one shared Replaceable does the start. ScopedSettingsSpawn
// swaps only that function, so the check still runs with a replacement in place. An error from
// either step ends as one log line.
constexpr std::string_view kSettingsProgramName = "tavn_settings";

std::expected<std::int64_t, int> spawn_for_real(const std::filesystem::path& program,
                                                const std::vector<std::string>& argv) {
  // The name travels separately: {"tavn_settings", "--page", "lang"} becomes program_name plus
  // {"--page", "lang"}. argv must hold at least one element.
  const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
  return launch_detached(program, arguments, {.program_name = argv.front()});
}

Replaceable<SettingsSpawn>& spawn_seam() {
  static Replaceable<SettingsSpawn> instance(spawn_for_real);
  return instance;
}

// A settings program anyone else could have replaced would run as this user with the user's data.
std::expected<std::int64_t, int> start_checked(const std::filesystem::path& program,
                                               const std::vector<std::string>& arguments) {
  if (auto owned = check_owned_path(program, OwnedPathKind::RegularFile); !owned) return std::unexpected(owned.error());
  std::vector<std::string> argv{std::string(kSettingsProgramName)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return spawn_seam().get()(program, argv);
}

}  // namespace

std::filesystem::path settings_program_path() { return install_dir() / kSettingsProgramName; }

void start_settings_page(const std::vector<std::string>& arguments) {
  const std::filesystem::path program = settings_program_path();
  if (const auto started = start_checked(program, arguments); !started) {
    ui_log().write(LogLevel::Warn, "打开设置中心失败 " + program.string() + "：" + os_text(started.error()));
  }
}

ScopedSettingsSpawn::ScopedSettingsSpawn(SettingsSpawn spawn) : previous_(spawn_seam().exchange(std::move(spawn))) {}

// Puts back what the constructor took out, so nested scopes must end in reverse order.
ScopedSettingsSpawn::~ScopedSettingsSpawn() { (void)spawn_seam().exchange(std::move(previous_)); }

}  // namespace tavn
