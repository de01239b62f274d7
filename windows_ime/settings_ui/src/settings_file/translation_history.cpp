// SPDX-License-Identifier: Apache-2.0
#include "settings_file/translation_history.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "data_files/file_transaction.h"
#include "ime_core/base/bytes.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "store/translation_recents_file.h"

namespace tavn::settings_file {

namespace {

Result<void> save_failed(std::string_view reason) { return fail(std::string(kRecentsSaveFailed) + std::string(reason)); }

// The temporary is made new by this write: a leftover one (a crash, or a name placed there) is
// removed first, so the history never takes over another file's mode or a link's target.
Result<void> write_history_through_temporary(const std::filesystem::path& path, std::string_view text) {
  const std::filesystem::path temporary = history_temporary_path(path);
  std::error_code cleared;
  std::filesystem::remove(temporary, cleared);
  if (cleared) return save_failed(os_error_text(cleared.value()));
  {
    auto file = open_file(temporary, FileOpen{.access = FileAccess::Write,
                                              .creation = FileCreation::CreateNew,
                                              .permissions = 0600,
                                              .follow_links = false});
    if (!file) return save_failed(os_error_text(file.error()));
    auto written = write_all_or_errno(file->get(), as_bytes(text));
    if (!written) {
      file->reset();
      std::filesystem::remove(temporary, cleared);
      return save_failed(os_error_text(written.error()));
    }
    // On disk before the name moves: a power loss must not leave an empty history in its place.
    if (auto flushed = flush_file(file->get()); !flushed) {
      file->reset();
      std::filesystem::remove(temporary, cleared);
      return save_failed(flushed.error());
    }
    if (auto closed = close_file(std::move(*file)); !closed) {
      std::filesystem::remove(temporary, cleared);
      return save_failed(closed.error());
    }
  }
  std::error_code moved;
  std::filesystem::rename(temporary, path, moved);
  if (moved) {
    std::filesystem::remove(temporary, cleared);
    return save_failed(os_error_text(moved.value()));
  }
  return {};
}

}  // namespace

std::filesystem::path history_temporary_path(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary.replace_extension("tmp");
  return temporary;
}

Result<void> save_translation_recent(const std::filesystem::path& path, Recent entry) {
  auto lock = take_file_transaction_lock(path, false);
  if (!lock) return std::unexpected(std::move(lock.error()));
  auto recents = translate_recents_load(path);
  if (!recents) return std::unexpected(std::move(recents.error()));
  put_recent_first(*recents, std::move(entry));
  return write_history_through_temporary(path, translate_recents_json(*recents));
}

}  // namespace tavn::settings_file
