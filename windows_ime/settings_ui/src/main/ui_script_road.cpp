// SPDX-License-Identifier: Apache-2.0
#include "main/ui_script_road.h"

#include "data_files/read_data_file.h"

namespace tavn::settings_shell {

std::expected<UiScriptRun, std::string> load_ui_script_run(Arguments args) {
  const auto file = option_value(args, kUiScriptOption);
  if (!file) return std::unexpected(settings_window::ui_script_error(1, ""));
  const std::filesystem::path path(*file);
  const auto text = read_data_file(path);
  if (!text) return std::unexpected(path.string() + ": " + text.error());
  // The read has two layers: an error above, and here a read without error that found no file,
  // which gets its reason written in the same "<path>: <reason>" shape.
  if (!*text) return std::unexpected(path.string() + ": No such file or directory (os error 2)");
  auto commands = settings_window::parse_ui_script(**text);
  if (!commands) return std::unexpected(commands.error());
  const auto frames = option_value(args, kUiFramesOption);
  return UiScriptRun{std::move(*commands), frames ? std::filesystem::path(*frames) : std::filesystem::path(".")};
}

}  // namespace tavn::settings_shell
