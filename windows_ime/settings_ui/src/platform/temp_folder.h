// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the settings program puts its short-lived work folders.
#include <filesystem>

namespace tavn::settings_platform {

// $TMPDIR when it is set and not empty, else /tmp.
std::filesystem::path temp_folder();

}  // namespace tavn::settings_platform
