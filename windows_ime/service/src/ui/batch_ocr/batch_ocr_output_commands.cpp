// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_output_commands.h"

#include <optional>
#include <string>

#include "data_files/file_transaction.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_ocr_command_operations.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/batch_ocr/batch_ocr_text_output.h"
#include "ui/clipboard_text.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// Sends the job's collected text to the clipboard or to a chosen file and reports the outcome in a
// toast. Both commands do nothing without a context and a batch. On failure the error text goes to
// the log as a warning, while the user sees a catalog message instead.
constexpr std::string_view kCopyFailed = "批量识字复制：";
constexpr std::string_view kExportFailed = "批量识字导出：";

void warn(std::string_view prefix, std::string_view error) {
  std::string line(prefix);
  line += error;
  ui_log().write(LogLevel::Warn, line);
}

}  // namespace

void copy_all_batch_text(BatchOcrWindow& window) {
  if (!window.context || !window.batch) return;
  const std::string text = batch_ocr_command_operations().collect_text(*window.batch);
  const Result<void> copied = set_clipboard_text(window.hwnd, text);
  if (copied) {
    show_toast(window, "batch_ocr.copied");
    return;
  }
  warn(kCopyFailed, copied.error());
  // This toast is a composed message instead of a single key, because it names the clipboard in
  // the window's language.
  const UiTables tables = batch_ocr_ui_tables(window);
  show_toast(window, write_failed_message(tables, localized_text(tables, "item.group.clipboard")));
}

void export_batch_text(BatchOcrWindow& window) {
  if (!window.context || !window.batch) return;
  const std::optional<std::filesystem::path> path = batch_ocr_command_operations().choose_export_path(
      window.hwnd, batch_ocr_text(window, "batch_ocr.export"), batch_ocr_text(window, "batch_ocr.text_filter"),
      batch_ocr_text(window, "batch_ocr.export_name"));
  // Without a path nothing is collected or written, and no toast appears.
  if (!path) return;
  // Collected after the path is chosen, so the file gets the text as it stands then, not as it was
  // when the dialog opened.
  const std::string text = batch_ocr_command_operations().collect_text(*window.batch);
  // UTF-8 as it is, without a byte order mark; a file already there is replaced whole.
  const Result<void> written =
      write_file_atomic(*path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (!written) {
    warn(kExportFailed, written.error());
    show_toast(window, "batch_ocr.storage_error");
    return;
  }
  show_toast(window, "batch_ocr.exported");
}

}  // namespace tavn
