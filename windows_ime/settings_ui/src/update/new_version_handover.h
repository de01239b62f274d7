// SPDX-License-Identifier: Apache-2.0
#pragma once
// After an installation: the installed version as the system registers it, its settings program
// started on the about page, and the wait for its window. The running program keeps running; the
// new one's window is found by the instance marker of its version.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "net/release_info.h"

namespace tavn::settings_update {

inline constexpr std::chrono::seconds kNewWindowDeadline{12};
inline constexpr std::chrono::milliseconds kNewWindowPoll{50};
inline constexpr std::string_view kMissingInstallDir = "系统缺少安装目录";
inline constexpr std::string_view kNewWindowNotReady = "新版设置窗口尚未就绪";

// Without waiting: none while the started program runs, else its exit code; the error is why it
// could not be asked.
using ExitProbe = std::function<Result<std::optional<int>>()>;

struct NewVersionEnv {
  // The installation's registry value of that name (read_install_dir).
  std::function<std::optional<std::filesystem::path>(std::string_view value_name)> read_registry;
  // Starts the program with the arguments in a session of its own; the error is the system's text.
  std::function<Result<ExitProbe>(const std::filesystem::path& program, const std::vector<std::string>& arguments)>
      start;
  // Whether a settings window of that instance marker is open.
  std::function<bool(std::uint64_t marker)> window_shown;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Nothing once the new version's window is shown, else the reason (Chinese, for the log).
Result<void> hand_over_to_new_version(const ReleaseInfo& chosen, const NewVersionEnv& env);

}  // namespace tavn::settings_update
