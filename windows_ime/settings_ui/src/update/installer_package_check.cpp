// SPDX-License-Identifier: Apache-2.0
#include "update/installer_package_check.h"

#include <algorithm>

#include "install/checked_package.h"
#include "platform/open_file_place.h"

namespace tavn::settings_update {

Result<InstallerKind> check_installer_package(int descriptor, const std::filesystem::path& update_folder) {
  const auto invalid = std::unexpected(std::string(updater::kPackageInvalid));
  const auto place = settings_platform::open_file_place(descriptor);
  if (!place || !place->regular) return invalid;
  const auto folder = settings_platform::real_folder_path(update_folder);
  if (!folder) return invalid;
  const std::filesystem::path parent = place->path.parent_path();
  if (!std::ranges::equal(parent, *folder)) return invalid;
  const std::filesystem::path name = place->path.filename();
  if (name.empty() || name == "..") return invalid;
  const std::string extension = updater::package_extension(name);
  if (extension == "msi") return InstallerKind::Msi;
  if (extension == "exe") return InstallerKind::Exe;
  return invalid;
}

}  // namespace tavn::settings_update
