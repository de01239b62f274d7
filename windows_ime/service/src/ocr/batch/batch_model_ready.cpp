// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/batch_model_ready.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "offline/runtime.h"

namespace tavn {

bool batch_ocr_model_ready_in(const OfflineLayout& layout, std::string_view language) {
  for (const OfflineLanguage& known : kOfflineLanguages) {
    if (known.code != language) continue;
    std::error_code error;
    std::filesystem::directory_iterator entries(layout.pkg / "data" / "ocr-data" / known.model_folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      const std::filesystem::path& path = entries->path();
      // The entry itself, not what a link points at: the package installs plain files only.
      if (path.extension() == ".tvn" && entries->symlink_status(error).type() == std::filesystem::file_type::regular) {
        return true;
      }
    }
    return false;
  }
  return false;
}

bool batch_ocr_model_ready(std::string_view language) {
  const std::shared_ptr<OfflineRuntime> runtime = published_offline_runtime();
  return runtime && batch_ocr_model_ready_in(runtime->layout, language);
}

}  // namespace tavn
