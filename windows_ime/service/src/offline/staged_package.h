// SPDX-License-Identifier: Apache-2.0
#pragma once
// The package folder changes only after a whole archive was unpacked: the model files go to a
// staging folder beside it first, and are moved in when every entry was read. A failed or
// interrupted unpack so leaves the installed package as it was.
#include <filesystem>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// The staging folder's name in the offline root, beside pkg.
inline constexpr std::string_view kPackageStagingName = "pkg.staging";

// Removes whatever stands at staging (a link itself, not what it names) and makes it again, 0700.
Result<void> recreate_staging_folder(const std::filesystem::path& staging);

// Removes the staging folder and all in it; a failure to do so is not reported (the next unpack
// empties it anyway).
void discard_staging_folder(const std::filesystem::path& staging);

// Moves every file below staging to the same relative path below pkg (made 0700 where missing),
// replacing a file of the same name and leaving the others. With replace_data (the package's
// version changed) <pkg>/data is removed first. The staging folder is removed afterwards, also on
// failure. The failure is the OS text.
Result<void> commit_staged_package(const std::filesystem::path& staging, const std::filesystem::path& pkg,
                                   bool replace_data);

}  // namespace tavn
