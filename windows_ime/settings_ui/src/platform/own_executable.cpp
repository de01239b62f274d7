// SPDX-License-Identifier: Apache-2.0
#include "platform/own_executable.h"

#include <cerrno>
#include <system_error>

namespace tavn::settings_platform {

// Reads the /proc/self/exe link; the error_code overload turns a failed read into a returned value
// instead of an exception.
std::expected<std::filesystem::path, int> own_executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(error.value());
  return path;
}

}  // namespace tavn::settings_platform
