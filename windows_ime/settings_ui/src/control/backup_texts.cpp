// SPDX-License-Identifier: Apache-2.0
#include "control/backup_texts.h"

#include <algorithm>

#include "model/data_text.h"
#include "model/filled_text.h"

namespace tavn::settings_control {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::size_t kShownTimeChars = 19;

}  // namespace

std::uint64_t history_kilobytes(std::uint64_t bytes) { return std::max<std::uint64_t>(1, bytes / kKiB); }

std::string history_time_text(std::string_view created_at) {
  return settings_model::leading_chars(created_at, kShownTimeChars);
}

std::vector<std::string> backup_history_rows(const UiTables& texts, Language language,
                                             const std::vector<BackupHistoryRecord>& records) {
  const std::string label = language_label(texts, language);
  if (records.empty()) return {settings_model::ui_text_format(texts, "msg.backup_no_history", {label})};
  std::vector<std::string> rows;
  rows.reserve(records.size());
  for (const BackupHistoryRecord& record : records) {
    const std::string kilobytes = std::to_string(history_kilobytes(record.size_bytes));
    rows.push_back(settings_model::ui_text_format(texts, "msg.backup_history_row",
                                                  {label, kilobytes, history_time_text(record.created_at)}));
  }
  return rows;
}

}  // namespace tavn::settings_control
