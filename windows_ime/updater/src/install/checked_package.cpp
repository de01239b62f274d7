#include "install/checked_package.h"

#include <algorithm>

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

}  // namespace

Result<CheckedPackage> open_checked_package(const std::filesystem::path& path, const std::filesystem::path& update_dir) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty() || !path.has_filename() || !same_components(folder, update_dir)) {
    return fail(std::string(kPackageInvalid));
  }
  const std::string extension = package_extension(path);
  if (extension != "msi" && extension != "exe") return fail(std::string(kPackageInvalid));
  auto file = open_package_file(path);
  if (!file) return fail(std::string(kPackageInvalid));
  return CheckedPackage{std::move(*file), extension == "msi" ? PackageKind::Msi : PackageKind::Exe};
}

}  // namespace tavn::updater
