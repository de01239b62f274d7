// SPDX-License-Identifier: Apache-2.0
#include "install/installer_launch.h"

#include <string>

#include "dirs/install_dirs.h"
#include "platform/installer_process.h"

namespace tavn::updater {

std::filesystem::path windows_installer_path() { return install_dir() / "msiexec"; }

Result<InstallOutcome> run_msi_installer(const VerifiedPackage& package) {
  return run_msi_installer(package, windows_installer_path());
}

Result<InstallOutcome> run_msi_installer(const VerifiedPackage& package, const std::filesystem::path& msiexec) {
  if (!is_executable_file(msiexec)) return fail("无法定位 Windows Installer");
  auto code = run_installer_process(msiexec, {"/i", inherited_package_path()}, package.file());
  if (!code) return fail("启动 Windows Installer 失败：" + code.error().text);
  return install_outcome_of(*code);
}

Result<InstallOutcome> run_exe_installer(const VerifiedPackage& package) {
  if (auto runnable = make_package_executable(package.file()); !runnable) {
    return fail("启动安装程序失败：" + runnable.error());
  }
  const std::string program = inherited_package_path();
  auto code = run_installer_process(program, {}, package.file());
  if (!code) {
    return fail((code.error().started ? "等待安装程序失败：" : "启动安装程序失败：") + code.error().text);
  }
  return exe_install_outcome_of(*code);
}

Result<InstallOutcome> run_verified_installer(const VerifiedPackage& package) {
  return package.kind() == PackageKind::Msi ? run_msi_installer(package) : run_exe_installer(package);
}

}  // namespace tavn::updater
