// SPDX-License-Identifier: Apache-2.0
#include "net_records/clipboard_file_sync.h"

#include <optional>
#include <string>
#include <system_error>

namespace tavn {

ClipboardFileChange::ClipboardFileChange(ClipboardHistory& history, const std::filesystem::path& file,
                                         std::int64_t now)
    : file_(file), lock_(take_file_transaction_lock(file, false)) {
  if (!lock_ || !history.stamp || *history.stamp == file_stamp(file)) return;
  history = read_clipboard_history(file, history.limit, now);
}

Result<void> ClipboardFileChange::save(ClipboardHistory& history) {
  if (!lock_) return fail(std::string(kClipboardWriteFailed) + lock_.error());
  Result<void> written = write_clipboard_history(history, file_);
  if (written) history.stamp = file_stamp(file_);
  return written;
}

Result<void> ClipboardFileChange::remove(ClipboardHistory& history) {
  if (!lock_) return fail(lock_.error());
  std::error_code error;
  std::filesystem::remove(file_, error);
  if (error) return fail(error.message());
  history.stamp = file_stamp(file_);
  return {};
}

bool refresh_clipboard_history(ClipboardHistory& history, const std::filesystem::path& file, std::int64_t now) {
  if (!history.stamp || *history.stamp == file_stamp(file)) return false;
  const std::optional<FileStamp> before = history.stamp;
  const ClipboardFileChange change(history, file, now);
  return history.stamp != before;
}

}  // namespace tavn
