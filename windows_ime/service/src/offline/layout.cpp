// SPDX-License-Identifier: Apache-2.0
#include "offline/layout.h"

#include <array>
#include <system_error>

#include "data_files/file_transaction.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"

namespace tavn {
namespace {

constexpr unsigned kPrivateFolder = 0700;

bool something_there(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  return !error && std::filesystem::exists(status);
}

Result<void> remove_tree(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) return fail(os_error_text(error.value()));
  return {};
}

}  // namespace

OfflineLayout offline_layout_under(const std::filesystem::path& data_root) {
  const std::filesystem::path root = data_root / "tavn";
  return OfflineLayout{root, root / "manifest.json", root / "pkg", root / "downloads"};
}

std::filesystem::path ocr_only_marker(const OfflineLayout& layout) {
  return std::filesystem::path(layout.manifest).replace_filename("ocr-only-v1");
}

Result<void> clean_retired_models(const OfflineLayout& layout) {
  // Older packages also carried speech and translation models; nothing reads them any more.
  for (const std::string_view component : std::array<std::string_view, 2>{"asr", "nmt"}) {
    const std::filesystem::path folder = layout.pkg / "data" / (std::string(component) + "-data");
    if (!something_there(folder)) continue;
    if (auto removed = remove_tree(folder); !removed) return removed;
  }
  const std::filesystem::path marker = ocr_only_marker(layout);
  if (!something_there(marker) && something_there(layout.downloads)) {
    if (auto removed = remove_tree(layout.downloads); !removed) return removed;
  }
  if (auto made = create_dirs(layout.downloads, kPrivateFolder); !made) return fail(os_error_text(made.error()));
  return write_file_atomic(marker, {});
}

}  // namespace tavn
