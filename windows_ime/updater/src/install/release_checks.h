// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a release record must hold before its installer is fetched: a usable record, an address
// that names an .msi or .exe file, and a version name that can stand in a file name. The file
// name of the package follows from the three.
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "net/release_info.h"

namespace tavn::updater {

inline constexpr std::string_view kIncompleteReleaseText = "发布信息不完整（缺下载地址或校验和）";
inline constexpr std::string_view kNotAnInstallerUrlText = "安装包地址须指向 MSI 或 EXE 文件";
inline constexpr std::string_view kBadVersionNameText = "安装包版本名无效";

// "msi" or "exe" when the address before its first "?" or "#" ends in that extension, in any
// letter case; nothing otherwise.
std::optional<std::string_view> installer_extension(std::string_view url);

// Not empty, only ASCII letters, digits, "-", "." and "_", beginning with a letter or digit, no
// two dots in a row.
bool package_version_name_valid(std::string_view name);

// The ASCII letters of text in lower case, everything else as it is.
std::string ascii_lower(std::string_view text);

// "TavnType-<version name>-<digest in lower case>.<extension>" of a release that passes the
// checks, or the text of the first check it fails, in the order record, address, version name.
Result<std::string> package_file_name(const ReleaseInfo& release);

}  // namespace tavn::updater
