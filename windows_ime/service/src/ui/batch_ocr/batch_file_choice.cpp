// SPDX-License-Identifier: Apache-2.0
// The choose-files command: the open dialog over the window, then the import of what was chosen.
#include <string>
#include <vector>

#include "platform/window_system/file_dialog.h"
#include "platform/window_system/utf_text.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"
#include "ui/batch_ocr/batch_ocr_text.h"
#include "ui/batch_ocr/open_dialog_paths.h"

namespace tavn {
namespace {

// Room for many names in one folder: the dialog fails rather than cut a list that does not fit.
inline constexpr std::size_t kChoiceBufferUnits = 65'536;
inline constexpr std::u16string_view kDocumentPatterns = u"*.pdf;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff";

FileDialogParams document_dialog(const BatchOcrWindow& window) {
  FileDialogParams params;
  params.owner = window.hwnd;
  params.title = window_system::utf8_to_utf16(batch_ocr_text(window, "batch_ocr.choose"));
  params.filter = window_system::utf8_to_utf16(batch_ocr_text(window, "batch_ocr.files_filter"));
  params.filter.push_back(u'\0');
  params.filter += kDocumentPatterns;
  params.filter.push_back(u'\0');
  params.filter.push_back(u'\0');
  params.file_buffer.assign(kChoiceBufferUnits, u'\0');
  params.flags = kOfnExplorer | kOfnFileMustExist | kOfnPathMustExist | kOfnAllowMultiSelect | kOfnNoChangeDir;
  return params;
}

}  // namespace

void choose_batch_ocr_files(BatchOcrWindow& window) {
  if (!window.batch) return;
  FileDialogParams params = document_dialog(window);
  if (!get_open_file_name(params)) return;
  std::vector<std::filesystem::path> paths = open_dialog_paths(params.file_buffer);
  if (paths.empty()) return;
  if (Result<void> imported = import_batch_ocr_paths(window.batch, std::move(paths)); !imported) {
    show_toast(window, imported.error());
    return;
  }
  // The list selects the first new page once it shows that many rows.
  window.pending_selection = window.view.rows.size();
  refresh_batch_ocr_window(window);
}

}  // namespace tavn
