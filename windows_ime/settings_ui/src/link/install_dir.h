// SPDX-License-Identifier: Apache-2.0
#pragma once
// The installation's values under HKEY_LOCAL_MACHINE\SOFTWARE\TavnType ("InstallDir", "Version"):
// on this system the machine hive's registry.json.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavn::settings_link {

// The REG_SZ value up to its first NUL; nothing when it is absent, unreadable, not a text or empty
// of data. An empty text gives an empty path, which no caller takes: it is not absolute.
std::optional<std::filesystem::path> read_install_dir(std::string_view value_name);

}  // namespace tavn::settings_link
