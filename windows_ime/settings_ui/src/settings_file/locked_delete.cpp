// SPDX-License-Identifier: Apache-2.0
#include "settings_file/locked_delete.h"

#include <system_error>
#include <utility>

#include "data_files/file_transaction.h"
#include "ime_core/platform/os_text.h"
#include "store/translation_recents_file.h"

namespace tavn::settings_file {

namespace {

template <class Remove>
Result<void> under_file_lock(const std::filesystem::path& path, Remove remove) {
  auto lock = take_file_transaction_lock(path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  return remove(path);
}

}  // namespace

Result<void> delete_file_locked(const std::filesystem::path& path) { return under_file_lock(path, remove_recents_file); }

Result<void> remove_file_locked(const std::filesystem::path& path) {
  return under_file_lock(path, [](const std::filesystem::path& file) -> Result<void> {
    std::error_code removed;
    std::filesystem::remove(file, removed);  // false without an error for a missing file
    if (removed) return fail(os_error_text(removed.value()));
    return {};
  });
}

}  // namespace tavn::settings_file
