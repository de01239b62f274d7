// SPDX-License-Identifier: Apache-2.0
#pragma once
// The release the settings program offers: taken from the last update check the service kept in
// version-check.json, never asked of the network, so the window can offer it at once.
#include <filesystem>
#include <optional>
#include <string_view>

#include "net/update_channel.h"
#include "net/version_check_file.h"

namespace tavn::settings_file {

// version-check.json of the data folder, when it was made for this API base (bytes compared) and
// this machine's package channel; none for a missing or broken file, another base, another
// channel or a machine without installers.
std::optional<UpdateCheck> update_check_with_cache(const std::filesystem::path& data_dir, std::string_view api_base,
                                                   const NativeMachineSource& machine);
std::optional<UpdateCheck> update_check_with_cache(const std::filesystem::path& data_dir, std::string_view api_base);

// The check's release when it can be fetched and verified (an https address, a whole SHA-256) and
// is newer than this build.
std::optional<ReleaseInfo> cached_release_if_newer(const UpdateCheck& check);

}  // namespace tavn::settings_file
