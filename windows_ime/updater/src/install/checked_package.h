// SPDX-License-Identifier: Apache-2.0
#pragma once
// The downloaded installer between its download and its checks: where it may lie and what it may be
// called, opened once, so that the checks (verified_package) and the run see the same file.
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "install/update_package.h"
#include "platform/package_file.h"

namespace tavn::updater {

inline constexpr std::string_view kPackageInvalid = "更新安装包无效";

enum class PackageKind { Msi, Exe };

struct CheckedPackage {
  PackageFile file;
  PackageKind kind;
};

// The text after the last dot of the file name; none when the only dot is the name's first
// character, or there is none.
std::string package_extension(const std::filesystem::path& path);

// kPackageInvalid unless path's folder is update_dir exactly (component by component, letter case
// counting), it is a regular file and no link, and its extension is exactly "msi" or "exe".
Result<CheckedPackage> open_checked_package(const std::filesystem::path& path, const std::filesystem::path& update_dir);

// The same for a package the download handed back opened: its descriptor is kept, not opened again
// by name.
Result<CheckedPackage> open_checked_package(UpdatePackageFile package, const std::filesystem::path& update_dir);

}  // namespace tavn::updater
