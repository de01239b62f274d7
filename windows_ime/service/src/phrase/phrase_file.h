// SPDX-License-Identifier: Apache-2.0
#pragma once
// phrases.tsv: a first line that names the version and the columns, then one row of TAB-separated
// fields per entry in the user's order. The older form (a shortcut, a TAB and the text per line) is
// read too and rewritten at once. Every writer holds the file's transaction lock, so the service,
// its panels, the sync worker and the settings program never undo each other's edit.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "log/log_sink.h"
#include "phrase/phrase_entry.h"

namespace tavn {

inline constexpr std::string_view kPhrasesVersionMark = "# tavn-phrases v2";
inline constexpr std::string_view kPhrasesFirstLine = "# tavn-phrases v2\tid\ttext\tshortcut\tsort_order\tpinned\tlast_used\n";
inline constexpr std::string_view kPhrasesWriteFailed = "写短语库失败：";
inline constexpr std::string_view kPhrasesNotUtf8 = "短语库文件不是 UTF-8，未改动";
inline constexpr std::string_view kPhrasesMigrationFailed = "短语库 v1→v2 搬迁写回失败：";

// What a text of phrases.tsv holds.
struct PhrasesText {
  PhraseTable table;
  std::size_t skipped = 0;  // lines that gave no entry
  bool old_form = false;    // no version mark: to be rewritten
};

PhrasesText parse_phrases_text(std::string_view text);

// The whole file for a table: the first line, then the rows by sort order, ties by id.
std::string phrases_file_text(const PhraseTable& table);

// "短语库有 <n> 行无法解析，已跳过".
std::string phrases_skipped_text(std::size_t skipped);

// The table of the file at path; empty when it cannot be read or is not UTF-8 (silently). Skipped
// lines are counted in one WARN. A file of the older form is rewritten under the lock before this
// returns; a failed rewrite is a WARN and the table is returned all the same.
PhraseTable read_phrases_file(const std::filesystem::path& path, LogSink& log);

// Called with the table just written, while the file's lock is still held, so that what the
// writers of one process publish comes in the order of their writes.
using PhrasesWritten = std::function<void(PhraseTable)>;

// Replaces the file by the table under its transaction lock. The error is
// "写短语库失败：<error>"; the old file is then kept.
Result<void> write_phrases_file(const PhraseTable& table, const std::filesystem::path& path,
                                const PhrasesWritten& written = {});

// A caller's change of the table as the file holds it now.
using PhraseChange = std::function<void(PhraseTable&)>;

// Under the lock: reads the file, applies change, writes the result. A file that cannot be read or
// is not UTF-8 is an error ("写短语库失败：<error>") and is left as it is.
Result<void> change_phrases_file(const std::filesystem::path& path, const PhraseChange& change, LogSink& log,
                                 const PhrasesWritten& written = {});

// A change that may find nothing to do: false leaves the table as it was.
using PhraseEdit = std::function<bool(PhraseTable&)>;

// change_phrases_file for such a change: when it did nothing, nothing is written and the file
// keeps its bytes (false). True once the changed table is written.
Result<bool> edit_phrases_file(const std::filesystem::path& path, const PhraseEdit& edit, LogSink& log,
                               const PhrasesWritten& written = {});

}  // namespace tavn
