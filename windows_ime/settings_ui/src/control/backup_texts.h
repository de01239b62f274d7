// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a language's backup history is shown: one row per backup with its size in whole kilobytes
// and the date and time of its creation, or one row saying there is none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/backup_replies.h"
#include "language/language.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// bytes / 1024 rounded down, but at least 1: an empty or tiny backup is not shown as 0 KB.
std::uint64_t history_kilobytes(std::uint64_t bytes);

// The first 19 characters of an ISO 8601 time as sent ("2024-01-01T00:00:00"), dropping a
// fraction of the seconds and the zone; a shorter text whole; never cut inside a character.
std::string history_time_text(std::string_view created_at);

// msg.backup_history_row ("{} history · {} KB · {}") per record in reply order, or the one row
// msg.backup_no_history ("{}: no backup history"), each with the language's label.
std::vector<std::string> backup_history_rows(const UiTables& texts, Language language,
                                             const std::vector<BackupHistoryRecord>& records);

}  // namespace tavn::settings_control
