// SPDX-License-Identifier: Apache-2.0
#pragma once
// Running a verified package to its end. An "msi" package goes to the install folder's msiexec as
// {msiexec, "/i", package}; an "exe" package is the installer program itself. Both are given the
// package as the descriptor that was checked, never its name, and wait without a time limit.
#include <filesystem>

#include "install/install_outcome.h"
#include "install/verified_package.h"

namespace tavn::updater {

// <install folder>/msiexec: TAVN_INSTALL_DIR, else this program's folder.
std::filesystem::path windows_installer_path();

// "无法定位 Windows Installer" without an msiexec that can run; "启动 Windows Installer 失败：…"
// when it cannot be started or waited for.
Result<InstallOutcome> run_msi_installer(const VerifiedPackage& package);
Result<InstallOutcome> run_msi_installer(const VerifiedPackage& package, const std::filesystem::path& msiexec);

// "启动安装程序失败：…" when it cannot be made runnable or started, "等待安装程序失败：…" when it
// cannot be waited for.
Result<InstallOutcome> run_exe_installer(const VerifiedPackage& package);

// The launcher of the package's kind.
Result<InstallOutcome> run_verified_installer(const VerifiedPackage& package);

}  // namespace tavn::updater
