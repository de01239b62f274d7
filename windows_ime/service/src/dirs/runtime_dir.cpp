// SPDX-License-Identifier: Apache-2.0
#include "dirs/runtime_dir.h"

#include <optional>

#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "platform/private_folder.h"

namespace tavn {

Result<std::filesystem::path> resolve_runtime_dir() {
  std::filesystem::path folder;
  if (std::optional<std::string> xdg = environment_value("XDG_RUNTIME_DIR"); xdg && !xdg->empty()) {
    folder = *xdg;
  } else {
    folder = std::filesystem::path("/tmp") / ("TavnType-" + std::to_string(current_user_id()));
  }
  if (auto checked = ensure_private_folder(folder); !checked) {
    return fail(folder.string() + ": " + os_error_text(checked.error()));
  }
  return folder;
}

const Result<std::filesystem::path>& runtime_dir() {
  static const Result<std::filesystem::path> folder = resolve_runtime_dir();
  return folder;
}

}  // namespace tavn
