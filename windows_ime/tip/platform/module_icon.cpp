// SPDX-License-Identifier: Apache-2.0
#include "platform/module_icon.h"

#include "platform/module_file.h"
#include "platform/window_system/module_icons.h"

namespace tavn::tip {

std::uint64_t load_module_icon(int group, int size) {
  const std::optional<std::string> module = module_file_name();
  if (!module) return 0;
  const std::optional<IconHandle> icon = load_image_icon(*module, group, size, size);
  return icon ? icon->value : 0;
}

}  // namespace tavn::tip
