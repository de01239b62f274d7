// SPDX-License-Identifier: Apache-2.0
#include "platform/machine_install_root.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/registry_hive.h"

namespace tavn::updater {

namespace {
// Looks up the install path in a registry hive for either registry view. install_root_in_document
// parses raw bytes and passes the hive to install_root_in, which picks the key by view and reports
// a miss as a Win32 status.
constexpr std::string_view kValueName = "InstallRoot";
}

std::string_view install_root_key(RegistryView view) {
  return view == RegistryView::Bits32 ? R"(SOFTWARE\WOW6432Node\TavnType)" : R"(SOFTWARE\TavnType)";
}

std::expected<std::string, long> install_root_in(const RegistryHive& hive, RegistryView view) {
  const std::string_view key = install_root_key(view);
  if (std::optional<std::string> value = hive.find_string(key, kValueName)) return std::move(*value);
  // Values the hive keeps but cannot read as a string are there all the same, of another type.
  const std::vector<std::string> names = hive.value_names(key);
  // A name that is listed although find_string gave nothing yields 1630; a name that is not listed
  // yields 2.
  if (std::ranges::find(names, kValueName) != names.end()) return std::unexpected(kWin32UnsupportedType);
  return std::unexpected(kWin32FileNotFound);
}

std::expected<std::string, long> install_root_in_document(std::string_view bytes, RegistryView view) {
  const std::optional<RegistryHive> hive = parse_registry_hive(bytes);
  if (!hive) return std::unexpected(kWin32FileNotFound);
  return install_root_in(*hive, view);
}

}  // namespace tavn::updater
