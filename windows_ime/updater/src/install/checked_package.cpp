// SPDX-License-Identifier: Apache-2.0
#include "install/checked_package.h"

#include <algorithm>
#include <optional>

namespace tavn::updater {

std::string package_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

namespace {

bool same_components(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::ranges::equal(a, b, [](const auto& x, const auto& y) { return x.native() == y.native(); });
}

// The kind of a package that lies in update_dir and is called what a package may be called.
std::optional<PackageKind> placed_package_kind(const std::filesystem::path& path, const std::filesystem::path& update_dir) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty() || !path.has_filename() || !same_components(folder, update_dir)) return std::nullopt;
  const std::string extension = package_extension(path);
  if (extension == "msi") return PackageKind::Msi;
  if (extension == "exe") return PackageKind::Exe;
  return std::nullopt;
}

}  // namespace

Result<CheckedPackage> open_checked_package(const std::filesystem::path& path, const std::filesystem::path& update_dir) {
  const std::optional<PackageKind> kind = placed_package_kind(path, update_dir);
  if (!kind) return fail(std::string(kPackageInvalid));
  auto file = open_package_file(path);
  if (!file) return fail(std::string(kPackageInvalid));
  return CheckedPackage{std::move(*file), *kind};
}

Result<CheckedPackage> open_checked_package(UpdatePackageFile package, const std::filesystem::path& update_dir) {
  const std::optional<PackageKind> kind = placed_package_kind(package.path, update_dir);
  if (!kind) return fail(std::string(kPackageInvalid));
  auto file = map_package_file(package.file.release_descriptor());
  if (!file) return fail(std::string(kPackageInvalid));
  return CheckedPackage{std::move(*file), *kind};
}

}  // namespace tavn::updater
