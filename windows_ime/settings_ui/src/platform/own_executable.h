// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's own executable, as the system names the running image.
#include <filesystem>
#include <expected>

namespace tavn::settings_platform {

// The absolute path of the running program; the failure is the errno of reading it.
std::expected<std::filesystem::path, int> own_executable_path();

}  // namespace tavn::settings_platform
