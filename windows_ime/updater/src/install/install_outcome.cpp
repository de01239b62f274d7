// SPDX-License-Identifier: Apache-2.0
#include "install/install_outcome.h"

#include <string>

namespace tavn::updater {

Result<InstallOutcome> install_outcome_of(std::uint32_t exit_code) {
  switch (exit_code) {
    case 0:
      return InstallOutcome::Installed;
    case 1641:
    case 3010:
      return InstallOutcome::RestartRequired;
    case 1223:
    case 1602:
      return InstallOutcome::Cancelled;
    default:
      return fail("安装程序失败（退出码 " + std::to_string(exit_code) + "）");
  }
}

Result<InstallOutcome> exe_install_outcome_of(std::uint32_t exit_code) {
  if (exit_code == kExeCancelledCode) return InstallOutcome::Cancelled;
  return install_outcome_of(exit_code);
}

}  // namespace tavn::updater
