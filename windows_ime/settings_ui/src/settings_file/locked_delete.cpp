#include "settings_file/locked_delete.h"

#include <utility>

#include "data_files/file_transaction.h"
#include "store/translation_recents_file.h"

namespace tavn::settings_file {

Result<void> delete_file_locked(const std::filesystem::path& path) {
  auto lock = take_file_transaction_lock(path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  return remove_recents_file(path);
}

}  // namespace tavn::settings_file
