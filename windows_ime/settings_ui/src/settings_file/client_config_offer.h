// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether client-config.json, as the service last wrote it, offers the offline recognition feature
// to this program: fetched from the settings' API base, its offline_sdk record switched on and
// listing this platform.
#include <filesystem>
#include <string_view>

namespace tavn::settings_file {

// client-config.json in the data root, beside settings.json.
std::filesystem::path client_config_json_path();

// False for a missing or unreadable file, one that does not parse, another API base (bytes
// compared), or an offline_sdk record that is absent, off or without "windows_x64".
bool load_client_config(const std::filesystem::path& path, std::string_view api_base);
bool load_client_config(std::string_view api_base);

}  // namespace tavn::settings_file
