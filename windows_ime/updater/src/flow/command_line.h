// SPDX-License-Identifier: Apache-2.0
#pragma once
// The updater's command line: the first argument names what to do, compared exactly.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/service_stop_os.h"

namespace tavn::updater {

inline constexpr std::string_view kApplyUsage = "用法：tavn_updater.exe /apply。更新器将检查并打开当前发行版的安装包。";
inline constexpr std::string_view kShutdownRunningUsage =
    "用法：tavn_updater.exe /shutdown-running <32|64>；视图必须由安装器指定";

struct CheckCommand {};
// "/apply" installs what it downloads, "/download" only downloads.
struct FetchCommand {
  bool install = false;
};
struct ShutdownCommand {};
struct ShutdownRunningCommand {
  RegistryView view;
};
// Wrong usage: the text for standard error.
struct UsageError {
  std::string text;
};

using UpdaterCommand = std::variant<CheckCommand, FetchCommand, ShutdownCommand, ShutdownRunningCommand, UsageError>;

// arguments: what follows the program's path, as the OS handed them over. None is "/check".
UpdaterCommand parse_command_line(const std::vector<std::string>& arguments);

// Whether the option is one that asks the release server, which offline mode forbids, whatever
// follows it ("/apply x" included).
bool asks_release_server(const std::vector<std::string>& arguments);

}  // namespace tavn::updater
