// SPDX-License-Identifier: Apache-2.0
#include "phrase/phrase_file.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <variant>
#include <vector>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "ime_core/base/utf8.h"
#include "phrase/phrase_lines.h"

namespace tavn {

namespace {

// A decimal i64 with an optional sign, white space around it trimmed; nothing otherwise.
std::optional<std::int64_t> read_phrase_number(std::string_view field) {
  std::string_view digits = trim_unicode_white_space(field);
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool is_current_form(std::string_view text) {
  const std::string_view first = without_trailing_returns(text.substr(0, text.find('\n')));
  return first.starts_with(kPhrasesVersionMark);
}

// One row of the current form into the table; false when it gives no entry.
bool take_current_row(std::string_view line, std::size_t accepted, PhraseTable& table) {
  const std::vector<std::string_view> fields = split_tabs(line);
  if (fields.size() < 2) return false;
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
  const auto sort_order = read_phrase_number(field(3)).value_or(static_cast<std::int64_t>(accepted));
  std::optional<PhraseEntry> entry = make_phrase_entry(fields[0], unescape_phrase_field(fields[1]), field(2), sort_order);
  if (!entry) return false;
  entry->pinned = fields.size() > 4 && trim_unicode_white_space(fields[4]) == "1";
  entry->last_used = read_phrase_number(field(5)).value_or(0);
  std::string id = entry->id;
  table.insert_or_assign(std::move(id), std::move(*entry));
  return true;
}

Result<void> write_phrases_unlocked(const PhraseTable& table, const std::filesystem::path& path) {
  return replace_data_file(path, as_bytes(phrases_file_text(table)), kPhrasesWriteFailed);
}

Result<FileTransactionLock> lock_phrases(const std::filesystem::path& path) {
  return take_file_transaction_lock(path, false);
}

// The file's text when it is there and UTF-8; the error of a file that is there but cannot be read.
Result<std::optional<std::string>> read_phrases_text(const std::filesystem::path& path) {
  auto read = read_data_file(path);
  if (!read) return fail(std::move(read.error()));
  if (*read && !is_valid_utf8(**read)) return std::optional<std::string>();
  return std::move(*read);
}

PhrasesText parse_and_report(std::string_view text, LogSink& log) {
  PhrasesText parsed = parse_phrases_text(text);
  if (parsed.skipped != 0) log.write(LogLevel::Warn, phrases_skipped_text(parsed.skipped));
  return parsed;
}

}  // namespace

PhrasesText parse_phrases_text(std::string_view text) {
  PhrasesText out;
  out.old_form = !is_current_form(text);
  std::size_t accepted = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = without_trailing_returns(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (trim_unicode_white_space(line).empty() || line.front() == '#') continue;
    if (!out.old_form) {
      if (take_current_row(line, accepted, out.table)) {
        ++accepted;
      } else {
        ++out.skipped;
      }
      continue;
    }
    const std::size_t tab = line.find('\t');
    std::optional<std::string> shortcut =
        tab == std::string_view::npos ? std::nullopt : normalize_phrase_shortcut(line.substr(0, tab));
    if (!shortcut || shortcut->empty()) {
      ++out.skipped;
      continue;
    }
    std::optional<PhraseEntry> entry = make_phrase_entry(
        "c:" + *shortcut, unescape_phrase_field(line.substr(tab + 1)), *shortcut, static_cast<std::int64_t>(accepted));
    if (entry) {
      std::string id = entry->id;
      out.table.insert_or_assign(std::move(id), std::move(*entry));
    } else {
      ++out.skipped;
    }
    ++accepted;
  }
  return out;
}

std::string phrases_file_text(const PhraseTable& table) {
  std::string out(kPhrasesFirstLine);
  for (const PhraseEntry* row : phrases_in_list_order(table)) {
    fmt::format_to(std::back_inserter(out), "{}\t{}\t{}\t{}\t{}\t{}\n", row->id, escape_phrase_text(row->text),
                   row->shortcut, row->sort_order, row->pinned ? 1 : 0, row->last_used);
  }
  return out;
}

std::string phrases_skipped_text(std::size_t skipped) {
  return fmt::format("短语库有 {} 行无法解析，已跳过", skipped);
}

PhraseTable read_phrases_file(const std::filesystem::path& path, LogSink& log) {
  auto text = read_phrases_text(path);
  if (!text || !*text) return {};
  if (is_current_form(**text)) return parse_and_report(**text, log).table;

  // The rewrite happens under the lock, on the file as it is then: another program may have
  // rewritten or edited it since the first read.
  auto lock = lock_phrases(path);
  if (!lock) {
    log.write(LogLevel::Warn, std::string(kPhrasesMigrationFailed) + lock.error());
    return parse_and_report(**text, log).table;
  }
  auto again = read_phrases_text(path);
  if (!again) {
    log.write(LogLevel::Warn, std::string(kPhrasesMigrationFailed) + again.error());
    return parse_and_report(**text, log).table;
  }
  if (!*again) return {};
  PhrasesText parsed = parse_and_report(**again, log);
  if (parsed.old_form) {
    if (auto written = write_phrases_unlocked(parsed.table, path); !written) {
      log.write(LogLevel::Warn, std::string(kPhrasesMigrationFailed) + written.error());
    }
  }
  return std::move(parsed.table);
}

Result<void> write_phrases_file(const PhraseTable& table, const std::filesystem::path& path,
                                const PhrasesWritten& written) {
  auto lock = lock_phrases(path);
  if (!lock) return fail(std::string(kPhrasesWriteFailed) + lock.error());
  if (auto done = write_phrases_unlocked(table, path); !done) return done;
  if (written) written(table);
  return {};
}

Result<void> change_phrases_file(const std::filesystem::path& path, const PhraseChange& change, LogSink& log,
                                 const PhrasesWritten& written) {
  const auto changed = edit_phrases_file(
      path,
      [&change](PhraseTable& table) {
        if (change) change(table);
        return true;
      },
      log, written);
  if (!changed) return fail(changed.error());
  return {};
}

Result<bool> edit_phrases_file(const std::filesystem::path& path, const PhraseEdit& edit, LogSink& log,
                               const PhrasesWritten& written) {
  auto lock = lock_phrases(path);
  if (!lock) return fail(std::string(kPhrasesWriteFailed) + lock.error());
  auto text = read_data_file(path);
  if (!text) return fail(std::string(kPhrasesWriteFailed) + text.error());
  // Unlike a reader, a writer must not take such a file for an empty list: the change written over
  // it would lose every phrase it holds.
  if (*text && !is_valid_utf8(**text)) return fail(std::string(kPhrasesWriteFailed) + std::string(kPhrasesNotUtf8));
  PhraseTable table = *text ? parse_and_report(**text, log).table : PhraseTable{};
  if (!edit(table)) return false;
  if (auto done = write_phrases_unlocked(table, path); !done) return fail(std::move(done.error()));
  if (written) written(std::move(table));
  return true;
}

}  // namespace tavn
