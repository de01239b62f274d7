#pragma once
// The downloaded installer between its download and its run: where it may lie and what it may be
// called, opened once, and proved by its digest and the release key's signature through that one
// opening, so that the file that runs is the file that was checked.
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"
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

// kSignatureCheckFailed unless the opened bytes have the expected SHA-256 (hex, either case) and the
// signature verifies with key_pem.
Result<void> verify_checked_package(const CheckedPackage& package, std::string_view expected_sha256,
                                    ByteSpan signature, std::string_view key_pem);

}  // namespace tavn::updater
