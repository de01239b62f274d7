// SPDX-License-Identifier: Apache-2.0
#include "platform/executable_path.h"

#include <filesystem>
#include <system_error>

namespace tavn::tip {

std::optional<std::string> executable_path() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path.string();
}

}  // namespace tavn::tip
