// SPDX-License-Identifier: Apache-2.0
#include "link/service_exe_resolution.h"

#include <algorithm>
#include <system_error>

namespace tavn::settings_link {

namespace {

// The folder above path's last part; nothing for a root or a bare name, which have none.
std::optional<std::filesystem::path> parent_folder(std::filesystem::path path) {
  path = path.lexically_normal();
  if (!path.has_filename()) path = path.parent_path();  // "a/b/" names the folder b
  std::filesystem::path parent = path.parent_path();
  if (parent.empty() || parent == path) return std::nullopt;
  return parent;
}

// Both folders resolved to what the file system calls them, and compared part by part.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const std::filesystem::path real_a = std::filesystem::canonical(a, error);
  if (error) return false;
  const std::filesystem::path real_b = std::filesystem::canonical(b, error);
  if (error) return false;
  return std::ranges::equal(real_a, real_b, [](const auto& x, const auto& y) { return x.native() == y.native(); });
}

}  // namespace

std::optional<std::filesystem::path> resolve_service_exe(const std::filesystem::path& own_executable,
                                                         const InstallDirReader& read_install_dir) {
  std::filesystem::path beside = own_executable;
  beside.replace_filename(kServiceProgram);
  const std::optional<std::filesystem::path> install = read_install_dir(kInstallDirValue);
  if (!install || !install->is_absolute()) return beside;
  const std::optional<std::filesystem::path> own_parent = parent_folder(own_executable.parent_path());
  const std::optional<std::filesystem::path> install_parent = parent_folder(*install);
  if (!own_parent || !install_parent || !same_folder(*own_parent, *install_parent)) return beside;
  return std::nullopt;
}

const std::optional<std::filesystem::path>& ServiceExeMemo::get(const std::filesystem::path& own_executable,
                                                                const InstallDirReader& read_install_dir) {
  std::call_once(once_, [&] { path_ = resolve_service_exe(own_executable, read_install_dir); });
  return path_;
}

}  // namespace tavn::settings_link
