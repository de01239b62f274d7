// SPDX-License-Identifier: Apache-2.0
#include "flow/command_line.h"

namespace tavn::updater {

UpdaterCommand parse_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return CheckCommand{};
  const std::string& option = arguments.front();
  if (option == "/check") return CheckCommand{};
  if (option == "/download") return FetchCommand{false};
  if (option == "/apply") {
    if (arguments.size() != 1) return UsageError{std::string(kApplyUsage)};
    return FetchCommand{true};
  }
  if (option == "/shutdown") return ShutdownCommand{};
  if (option == "/shutdown-running") {
    if (arguments.size() == 2 && arguments[1] == "32") return ShutdownRunningCommand{RegistryView::Bits32};
    if (arguments.size() == 2 && arguments[1] == "64") return ShutdownRunningCommand{RegistryView::Bits64};
    return UsageError{std::string(kShutdownRunningUsage)};
  }
  return UsageError{"未知参数 " + option + "；用法见 installer/README.md"};
}

bool asks_release_server(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  const std::string& option = arguments.front();
  return option == "/check" || option == "/apply" || option == "/download";
}

}  // namespace tavn::updater
