// SPDX-License-Identifier: Apache-2.0
#include "platform/process_image.h"

#include <string>
#include <system_error>

namespace tavn::settings_platform {

// Reads the process's exe link under /proc; ids of zero or below are turned away first, and a
// failed read gives an empty result, not an exception.
std::optional<std::filesystem::path> process_image_path(std::int64_t process) {
  if (process <= 0) return std::nullopt;
  std::error_code error;
  std::filesystem::path image =
      std::filesystem::read_symlink(std::filesystem::path("/proc") / std::to_string(process) / "exe", error);
  if (error || image.empty()) return std::nullopt;
  return image;
}

}  // namespace tavn::settings_platform
