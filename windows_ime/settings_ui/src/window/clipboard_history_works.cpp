// SPDX-License-Identifier: Apache-2.0
#include "window/clipboard_history_works.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "data_files/file_transaction.h"
#include "data_files/wall_clock.h"
#include "model/filled_text.h"
#include "net_records/clipboard_history.h"
#include "settings_file/locked_delete.h"
#include "store/settings_store.h"
#include "window/data_file_works.h"

namespace tavn::settings_window {

ToastResult clear_clipboard_file(const std::filesystem::path& file) {
  const UiTables texts = current_ui_string_tables();
  if (Result<void> removed = settings_file::remove_file_locked(file); !removed) {
    return {true, settings_model::ui_text_format(texts, "msg.ctl.write_failed", {removed.error()})};
  }
  return {false, localized_text(texts, "msg.ctl.clipboard_cleared")};
}

Result<bool> remove_clipboard_entry(const std::filesystem::path& file, std::string_view text, std::int64_t now) {
  Result<FileTransactionLock> lock = take_file_transaction_lock(file, false);
  if (!lock) return fail(std::string(kClipboardWriteFailed) + lock.error());
  // No limit: the entries beyond the one the page was read with are the user's as well.
  ClipboardHistory history = read_clipboard_history(file, std::numeric_limits<std::size_t>::max(), now);
  auto& items = history.items;
  const auto found = std::ranges::find(items, text, &ClipItem::text);
  if (found == items.end()) return false;
  items.erase(found);
  if (Result<void> written = write_clipboard_history(history, file); !written) return fail(std::move(written.error()));
  return true;
}

void register_clipboard_history_works() {
  register_action_work<pending::ClearClipboardHistory>(
      [](const PendingAction&, const ActionStep&) -> std::optional<ToastResult> {
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        const ToastResult cleared = clear_clipboard_file(data_paths_in(*folder).clipboard);
        if (!cleared.error) reload_window_page();
        return cleared;
      });
  register_action_work<pending::DeleteClipboardEntry>(
      [](const PendingAction& action, const ActionStep&) -> std::optional<ToastResult> {
        const std::optional<std::filesystem::path> folder = window_data_dir();
        if (!folder) return std::nullopt;
        const Result<bool> removed =
            remove_clipboard_entry(data_paths_in(*folder).clipboard, std::get<pending::DeleteClipboardEntry>(action).text,
                                   unix_seconds(std::chrono::system_clock::now()));
        if (!removed) return ToastResult{true, removed.error()};
        if (!*removed) return std::nullopt;
        reload_window_page();
        return ToastResult{false, localized_text(current_ui_string_tables(), "msg.cleared")};
      });
}

}  // namespace tavn::settings_window
