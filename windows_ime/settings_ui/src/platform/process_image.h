// SPDX-License-Identifier: Apache-2.0
#pragma once
// The executable a process runs, as the system names its image.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavn::settings_platform {

// The target of /proc/<process>/exe; none when the process is gone or may not be looked into.
std::optional<std::filesystem::path> process_image_path(std::int64_t process);

}  // namespace tavn::settings_platform
