#include "install/checked_package.h"

#include <algorithm>

#include "ime_core/sha256/sha256.h"
#include "install/package_signature.h"

namespace tavn::updater {

std::string package_extension(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

namespace {

bool same_hex(std::string_view lower, std::string_view either) {
  return std::ranges::equal(lower, either, [](char a, char b) { return a == (b >= 'A' && b <= 'F' ? b - 'A' + 'a' : b); });
}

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

Result<void> verify_checked_package(const CheckedPackage& package, std::string_view expected_sha256,
                                    ByteSpan signature, std::string_view key_pem) {
  const Sha256Digest digest = sha256_bytes(package.file.bytes());
  if (!same_hex(hex_lower(ByteSpan(digest.data(), digest.size())), expected_sha256)) {
    return fail(std::string(kSignatureCheckFailed));
  }
  return verify_package_signature(package.file.bytes(), signature, key_pem);
}

}  // namespace tavn::updater
