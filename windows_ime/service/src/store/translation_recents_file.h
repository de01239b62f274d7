// SPDX-License-Identifier: Apache-2.0
#pragma once
// translate_recent.json: the recent translations, newest first, at most 50; read without a lock,
// changed only under its file-transaction lock. The translation window and the settings program
// both change it: each takes the lock its own way, the reading, ordering and writing are these.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "store/translation_recent.h"

namespace tavn {

inline constexpr std::string_view kRecentsFileName = "translate_recent.json";
inline constexpr std::string_view kRecentsBrokenFileName = "translate_recent.json.bad";
inline constexpr std::size_t kRecentsLimit = 50;
inline constexpr std::string_view kRecentsReadFailed = "读取翻译记录失败：";
inline constexpr std::string_view kRecentsParseFailed = "解析翻译记录失败：";
inline constexpr std::string_view kRecentsSaveFailed = "保存翻译记录失败：";
inline constexpr std::string_view kRecentsClearFailed = "清空翻译记录失败：";

// A missing file is an empty list; any other failure is the error text for the log or the user.
Result<std::vector<Recent>> translate_recents_load(const std::filesystem::path& path);
// The list from the file's bytes, or the parse error text.
Result<std::vector<Recent>> translate_recents_from_json(std::string_view bytes);
// Compact JSON, keys in the file's order.
std::string translate_recents_json(const std::vector<Recent>& recents);

// Puts entry first: the older entries of the same src and target_lang (compared byte for byte)
// are dropped, the others keep their order, and the oldest go beyond kRecentsLimit.
void put_recent_first(std::vector<Recent>& recents, Recent entry);

// Removes the history file at path; a missing file counts as removed, any other failure is
// "清空翻译记录失败：" with the reason. Takes no lock: the caller holds the file's.
Result<void> remove_recents_file(const std::filesystem::path& path);

// Under the file's lock, taken without waiting: the list read again (a file that does not parse
// is moved aside to translate_recent.json.bad with a WARN on log), the entries of the same src and
// target_lang dropped, entry put first, at most 50 kept, written atomically with mode 0600.
// Answers the saved list, or the status text: "文件事务锁正忙", the lock's error, the read error,
// or "保存翻译记录失败：" with the reason.
Result<std::vector<Recent>> add_translate_recent(const std::filesystem::path& data_dir, const Recent& entry,
                                                 LogSink& log);
// Removes the file under its lock, taken without waiting; a missing file counts as removed. The
// error is the status text: "文件事务锁正忙", the lock's error, or "清空翻译记录失败：" with the reason.
Result<void> remove_translate_recents(const std::filesystem::path& data_dir);

}  // namespace tavn
