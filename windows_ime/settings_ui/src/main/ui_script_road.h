// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn_settings --ui-script FILE [--ui-frames DIR]: the developer run that drives the real window
// by a script and writes the frames it asks for (into DIR, else the current folder).
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "main/command_line.h"
#include "window/ui_script.h"

namespace tavn::settings_shell {

inline constexpr std::string_view kUiScriptOption = "--ui-script";
inline constexpr std::string_view kUiFramesOption = "--ui-frames";

struct UiScriptRun {
  std::vector<settings_window::UiCommand> commands;
  std::filesystem::path frames_dir;
};

// The script read and parsed; the error is the text to print (the first bad line's, or the file's
// read failure as "<path>: <reason>").
std::expected<UiScriptRun, std::string> load_ui_script_run(Arguments args);

}  // namespace tavn::settings_shell
