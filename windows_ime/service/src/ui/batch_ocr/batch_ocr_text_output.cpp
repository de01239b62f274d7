// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_text_output.h"

#include <algorithm>
#include <vector>

#include "ime_core/base/utf8.h"
#include "net_records/clipboard_text.h"
#include "platform/window_system/file_dialog.h"
#include "ui/batch_ocr/batch_ocr_snapshot.h"
#include "ui/settings_launch.h"

namespace tavn {
namespace {

// Room for any path the dialog can give.
constexpr std::size_t kExportPathUnits = 32'768;
// Without a dot, as the dialog's default extension is given.
constexpr std::string_view kExportExtension = "txt";
constexpr std::string_view kExportPattern = "*.txt";
constexpr std::string_view kPageSeparator = "\n\n";
constexpr std::string_view kWriteFailedKey = "msg.ctl.write_failed";
constexpr std::string_view kPlaceholder = "{}";

// One "name\0pattern\0" entry and the closing NUL.
std::u16string export_filter(std::string_view filter_name) {
  // The NULs are pushed one by one because they are part of the value: a filter name of "Text"
  // gives "Text\0*.txt\0\0".
  std::u16string filter = utf16_units_next(filter_name);
  filter.push_back(u'\0');
  filter += utf16_units_next(kExportPattern);
  filter.push_back(u'\0');
  filter.push_back(u'\0');
  return filter;
}

}  // namespace

// Joins the texts of the included pages in row order, from a snapshot taken now and not from the
// window's last view. Empty when no page has a text to give.
std::string collect_result_text(BatchHandle& handle) {
  const BatchOcrView view = build_batch_ocr_view(handle);
  std::string text;
  bool first = true;
  for (const BatchOcrViewRow& row : view.rows) {
    // Only finished pages carry a result_text in the view. Skipped pages leave no separator: "A",
    // an empty page and "B" give "A\n\nB".
    if (!row.included || row.result_text.empty()) continue;
    if (!first) text += kPageSeparator;
    text += row.result_text;
    first = false;
  }
  return text;
}

std::optional<std::filesystem::path> choose_export_path(WindowHandle owner, std::string_view title,
                                                        std::string_view filter_name, std::string_view proposed_name) {
  FileDialogParams params;
  params.owner = owner;
  params.title = utf16_units_next(title);
  params.filter = export_filter(filter_name);
  params.default_extension = utf16_units_next(kExportExtension);
  // The dialog asks before an existing file is chosen, leaves the process's current directory as
  // it was and accepts only folders that exist.
  params.flags = kOfnOverwritePrompt | kOfnNoChangeDir | kOfnPathMustExist;
  // The buffer both brings the proposed name in and takes the chosen path out, so it has its full
  // size before the call.
  params.file_buffer.assign(kExportPathUnits, u'\0');
  const std::u16string proposed = utf16_units_next(proposed_name);
  // The last unit stays the NUL that ends the proposed name.
  std::copy_n(proposed.begin(), std::min(proposed.size(), kExportPathUnits - 1), params.file_buffer.begin());
  // Nothing chosen: the dialog was cancelled or failed, and the caller cannot tell which.
  if (!get_save_file_name(params)) return std::nullopt;
  // The chosen path is the buffer's text up to its first NUL, as a clipboard block's is.
  const std::optional<std::string> path =
      clipboard_unicode_text(std::u16string_view(params.file_buffer.data(), params.file_buffer.size()));
  if (!path) return std::nullopt;
  return std::filesystem::path(*path);
}

// Puts the target in place of the first "{}"; a translation without one gets it appended after a
// space, so the target is named either way.
std::string write_failed_message(const UiTables& tables, std::string_view target) {
  std::string text = localized_text(tables, kWriteFailedKey);
  if (const std::size_t at = text.find(kPlaceholder); at != std::string::npos) {
    return text.replace(at, kPlaceholder.size(), target);
  }
  return text + " " + std::string(target);
}

// Notes the time before opening the account page; the refresh posts kBatchSignedInMessage if a
// sign-in follows within 600 seconds. A second call starts that time again.
void put_off_until_sign_in(BatchOcrWindow& window) {
  window.pending_sign_in_action = window.clock();
  start_settings_page({"--page", "account"});
}

}  // namespace tavn
