// SPDX-License-Identifier: Apache-2.0
#pragma once
// One run of the updater: its command line, the settings it heeds, and the option's work, ending
// in the exit code. Results go to standard output, error texts to standard error, one line each.
#include <string>
#include <vector>

namespace tavn::updater {

inline constexpr int kExitDone = 0;
inline constexpr int kExitCheckFailed = 1;
inline constexpr int kExitDownloadFailed = 2;
inline constexpr int kExitInstallFailed = 3;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitRestartRequired = 3010;
inline constexpr int kExitCancelled = 1602;

// arguments: what follows the program's path. Returns the exit code.
int run_updater(const std::vector<std::string>& arguments);

}  // namespace tavn::updater
