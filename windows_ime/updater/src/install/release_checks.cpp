// SPDX-License-Identifier: Apache-2.0
#include "install/release_checks.h"

#include <fmt/format.h>

namespace tavn::updater {
namespace {

bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool file_name_char(char c) { return ascii_alnum(c) || c == '-' || c == '.' || c == '_'; }

// The name with every character a file name cannot take dropped, then everything before the
// first letter or digit, then each dot right after a kept dot. A valid name comes out unchanged.
std::string cleaned_version_name(std::string_view name) {
  std::string cleaned;
  for (const char c : name) {
    if (!file_name_char(c)) continue;
    if (cleaned.empty() && !ascii_alnum(c)) continue;
    if (c == '.' && !cleaned.empty() && cleaned.back() == '.') continue;
    cleaned.push_back(c);
  }
  return cleaned;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::optional<std::string_view> installer_extension(std::string_view url) {
  const std::string path = ascii_lower(url.substr(0, url.find_first_of("?#")));
  if (path.ends_with(".msi")) return "msi";
  if (path.ends_with(".exe")) return "exe";
  return std::nullopt;
}

bool package_version_name_valid(std::string_view name) {
  return !name.empty() && cleaned_version_name(name) == name;
}

Result<std::string> package_file_name(const ReleaseInfo& release) {
  if (!release_usable(release)) return fail(std::string(kIncompleteReleaseText));
  const std::optional<std::string_view> extension = installer_extension(release.download_url);
  if (!extension) return fail(std::string(kNotAnInstallerUrlText));
  if (!package_version_name_valid(release.version_name)) return fail(std::string(kBadVersionNameText));
  return fmt::format("TavnType-{}-{}.{}", release.version_name, ascii_lower(release.sha256), *extension);
}

}  // namespace tavn::updater
