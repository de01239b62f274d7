// SPDX-License-Identifier: Apache-2.0
#include "platform/temp_folder.h"

#include <optional>
#include <string>

#include "ime_core/platform/process.h"

namespace tavn::settings_platform {

std::filesystem::path temp_folder() {
  // Only TMPDIR counts; TMP, TEMP and TEMPDIR are not this system's variables.
  const std::optional<std::string> named = environment_value("TMPDIR");
  if (named && !named->empty()) return std::filesystem::path(*named);
  return std::filesystem::path("/tmp");
}

}  // namespace tavn::settings_platform
