// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an installer's result means to the one who ran it.
#include <cstdint>

#include "ime_core/base/result.h"

namespace tavn::updater {

enum class InstallOutcome { Installed, RestartRequired, Cancelled };

// 0 installed; 1641 and 3010 restart; 1223 and 1602 cancelled; any other code is the failure
// "安装程序失败（退出码 N）" with N unsigned.
Result<InstallOutcome> install_outcome_of(std::uint32_t exit_code);

// An exe package's: the same, and 0x800704C7 (the operation was cancelled by the user) is a
// cancel too.
inline constexpr std::uint32_t kExeCancelledCode = 0x800704C7;
Result<InstallOutcome> exe_install_outcome_of(std::uint32_t exit_code);

}  // namespace tavn::updater
