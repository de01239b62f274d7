// SPDX-License-Identifier: Apache-2.0
#include "module_path.h"

#include "utf16_text.h"
#include "platform/module_file.h"

namespace tavn::tip {

std::u16string module_path_from(const std::string& loader_path) {
  std::u16string path = toWide(loader_path);
  if (path.size() > kModulePathLimit) return {};
  return path;
}

std::u16string moduleFilePath() {
  const std::optional<std::string> name = module_file_name();
  return name ? module_path_from(*name) : std::u16string();
}

}  // namespace tavn::tip
