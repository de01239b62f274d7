#pragma once
// What an installer's result means to the one who ran it.
#include <cstdint>

#include "ime_core/base/result.h"

namespace tavn::updater {

enum class InstallOutcome { Installed, RestartRequired, Cancelled };

// 0 installed; 1641 and 3010 restart; 1223 and 1602 cancelled; any other code is the failure
// "安装程序失败（退出码 N）" with N unsigned.
Result<InstallOutcome> install_outcome_of(std::uint32_t exit_code);

}  // namespace tavn::updater
