// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's clipboard history kept in step with clipboard.json, which the settings program
// changes as well (one clip deleted, the history cleared). Every writer of the file holds its
// transaction lock for the whole change, taken after the history's own mutex, and first reads the
// file again when it is not as the history last read or wrote it: a clip deleted elsewhere never
// comes back with the next capture.
#include <cstdint>
#include <filesystem>

#include "data_files/file_transaction.h"
#include "ime_core/base/result.h"
#include "net_records/clipboard_history.h"

namespace tavn {

// One writer's change of the history and its file, begun while the writer holds the history.
class ClipboardFileChange {
 public:
  // Takes the file's lock, waiting for another holder; then, when the file's stamp differs from
  // the one the history recorded, replaces the history by the file's (read_clipboard_history with
  // the history's limit, at now). A history that never met the file is kept as it is, and so is
  // every history when the lock cannot be taken: the change is then made in memory only.
  ClipboardFileChange(ClipboardHistory& history, const std::filesystem::path& file, std::int64_t now);
  ClipboardFileChange(const ClipboardFileChange&) = delete;
  ClipboardFileChange& operator=(const ClipboardFileChange&) = delete;

  // The history written to the file (write_clipboard_history) and the file's new stamp recorded in
  // it. The error is "写剪贴板历史失败：" with the write's or the lock's text; the stamp then
  // stays, so the change kept in memory is written again by the next change.
  Result<void> save(ClipboardHistory& history);

  // The file removed (a missing one counts as removed) and the missing file's stamp recorded. The
  // error is the system's text or the lock's.
  Result<void> remove(ClipboardHistory& history);

 private:
  std::filesystem::path file_;
  Result<FileTransactionLock> lock_;
};

// The history taken from the file again when the file is not as the history last read or wrote
// it, without waiting for a change of its own: what the panel shows then drops a clip the settings
// program deleted. True when the history was replaced.
bool refresh_clipboard_history(ClipboardHistory& history, const std::filesystem::path& file, std::int64_t now);

}  // namespace tavn
