// SPDX-License-Identifier: Apache-2.0
#include "phrase/phrase_transfer.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "data_files/read_data_file.h"
#include "ime_core/base/bytes.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "phrase/phrase_file.h"
#include "phrase/phrase_lines.h"

namespace tavn {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// An exported file is the user's own document, to be read by other programs of theirs.
constexpr mode_t kExportedFilePermissions = 0644;

// "v2" in any case anywhere in the comment.
bool selects_current_form(std::string_view comment) {
  for (std::size_t i = 0; i + 1 < comment.size(); ++i) {
    if ((comment[i] == 'v' || comment[i] == 'V') && comment[i + 1] == '2') return true;
  }
  return false;
}

// Shortcut, then text; the id names the shortcut, which must be there.
std::optional<PhraseEntry> older_form_phrase(const std::vector<std::string_view>& fields, std::int64_t sort_order) {
  if (fields.size() != 2) return std::nullopt;
  const std::optional<std::string> shortcut = normalize_phrase_shortcut(fields[0]);
  if (!shortcut || shortcut->empty()) return std::nullopt;
  return make_phrase_entry("c:" + *shortcut, unescape_phrase_field(fields[1]), *shortcut, sort_order);
}

// Text, then optionally the shortcut and the pinned flag; further fields are passed over.
std::optional<PhraseEntry> current_form_phrase(const std::vector<std::string_view>& fields, std::int64_t sort_order,
                                               const PhraseIdSource& new_id) {
  const std::string_view shortcut = fields.size() > 1 ? fields[1] : std::string_view();
  std::optional<PhraseEntry> phrase = make_phrase_entry(new_id(), unescape_phrase_field(fields[0]), shortcut, sort_order);
  if (phrase) phrase->pinned = fields.size() > 2 && trim_unicode_white_space(fields[2]) == "1";
  return phrase;
}

// One more than value, or value itself at the top of the range: a list whose last place is the
// largest number puts what is added there too, ordered among them by id.
std::int64_t place_after(std::int64_t value) {
  return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
}

// The phrases of a table by text and shortcut, each group's ids in byte order, kept up to date
// while a merge changes the table.
class PhraseContentIndex {
 public:
  explicit PhraseContentIndex(const PhraseTable& table) {
    by_content_.reserve(table.size());
    for (const auto& [id, phrase] : table) add(phrase);
  }
  void add(const PhraseEntry& phrase) { by_content_[key(phrase)].insert(phrase.id); }
  void remove(const PhraseEntry& phrase) {
    const auto group = by_content_.find(key(phrase));
    if (group == by_content_.end()) return;
    group->second.erase(phrase.id);
    if (group->second.empty()) by_content_.erase(group);
  }
  // The smallest id of the phrases with the text and shortcut of phrase.
  const std::string* first_same(const PhraseEntry& phrase) const {
    const auto group = by_content_.find(key(phrase));
    return group == by_content_.end() ? nullptr : &*group->second.begin();
  }

 private:
  // A shortcut holds no NUL, so the first one ends it.
  static std::string key(const PhraseEntry& phrase) {
    std::string out = phrase.shortcut;
    out += '\0';
    out += phrase.text;
    return out;
  }
  std::unordered_map<std::string, std::set<std::string>> by_content_;
};

// The first phrase in id order with the imported phrase's id, or its text and shortcut.
PhraseTable::iterator find_match(PhraseTable& current, const PhraseContentIndex& index, const PhraseEntry& imported) {
  const auto same_id = current.find(imported.id);
  const std::string* same_content = index.first_same(imported);
  if (same_content == nullptr || (same_id != current.end() && same_id->first <= *same_content)) return same_id;
  return current.find(*same_content);
}

// The chosen file's text: it must be there and UTF-8.
std::expected<std::string, PhraseFileError> read_chosen_text(const std::filesystem::path& chosen) {
  const auto fail_read = [](std::string text) {
    return std::unexpected(PhraseFileError{PhraseFileStep::ReadChosen, std::move(text)});
  };
  auto read = read_utf8_data_file(chosen);
  if (!read) return fail_read(std::move(read.error()));
  if (!*read) return fail_read(os_error_text(ENOENT));
  return std::move(**read);
}

// The list an export writes; no file is an empty list.
std::expected<PhraseTable, PhraseFileError> read_exported_list(const std::filesystem::path& phrases, LogSink& log) {
  const auto fail_read = [](std::string text) {
    return std::unexpected(PhraseFileError{PhraseFileStep::ReadPhrases, std::move(text)});
  };
  auto read = read_utf8_data_file(phrases);
  if (!read) return fail_read(std::move(read.error()));
  if (!*read) return PhraseTable{};
  PhrasesText parsed = parse_phrases_text(**read);
  if (parsed.skipped != 0) log.write(LogLevel::Warn, phrases_skipped_text(parsed.skipped));
  return std::move(parsed.table);
}

}  // namespace

ImportedPhrases read_imported_phrases(std::string_view text, const PhraseIdSource& new_id) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  ImportedPhrases out;
  bool current_form = false;
  std::int64_t good = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = without_trailing_returns(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (trim_unicode_white_space(line).empty()) continue;
    if (line.front() == '#') {
      current_form = current_form || selects_current_form(line);
      continue;
    }
    const std::vector<std::string_view> fields = split_tabs(line);
    std::optional<PhraseEntry> phrase =
        current_form ? current_form_phrase(fields, good, new_id) : older_form_phrase(fields, good);
    if (!phrase) {
      ++out.malformed;
      continue;
    }
    ++good;
    std::string id = phrase->id;
    out.phrases.insert_or_assign(std::move(id), std::move(*phrase));
  }
  return out;
}

PhraseMergeCounts merge_imported_phrases(PhraseTable& current, const PhraseTable& imported) {
  std::int64_t next = 0;
  if (!current.empty()) {
    const auto last = std::max_element(current.begin(), current.end(), [](const auto& a, const auto& b) {
      return a.second.sort_order < b.second.sort_order;
    });
    next = place_after(last->second.sort_order);
  }
  PhraseContentIndex index(current);
  PhraseMergeCounts counts;
  for (const PhraseEntry* phrase : phrases_in_list_order(imported)) {
    const auto match = find_match(current, index, *phrase);
    if (match != current.end()) {
      PhraseEntry& kept = match->second;
      index.remove(kept);
      kept.text = phrase->text;
      kept.shortcut = phrase->shortcut;
      kept.pinned = phrase->pinned;
      index.add(kept);
      ++counts.overwritten;
      continue;
    }
    PhraseEntry added = *phrase;
    added.sort_order = next;
    added.last_used = 0;
    next = place_after(next);
    index.add(added);
    current.emplace(added.id, std::move(added));
    ++counts.added;
  }
  return counts;
}

std::string phrases_export_text(const PhraseTable& table) {
  std::string out(kPhrasesExportFirstLine);
  for (const PhraseEntry* phrase : phrases_in_list_order(table)) {
    out += escape_phrase_text(phrase->text);
    out += '\t';
    out += phrase->shortcut;
    out += phrase->pinned ? "\t1\n" : "\t0\n";
  }
  return out;
}

std::expected<PhraseImportCounts, PhraseFileError> import_phrases_file(const std::filesystem::path& phrases,
                                                                      const std::filesystem::path& chosen,
                                                                      const PhraseIdSource& new_id, LogSink& log) {
  std::expected<std::string, PhraseFileError> text = read_chosen_text(chosen);
  if (!text) return std::unexpected(std::move(text.error()));
  const ImportedPhrases imported = read_imported_phrases(*text, new_id);
  PhraseMergeCounts merged;
  // The merge sees phrases.tsv as it is under the lock, which is held until the rename.
  const Result<void> written = change_phrases_file(
      phrases, [&](PhraseTable& current) { merged = merge_imported_phrases(current, imported.phrases); }, log);
  if (!written) return std::unexpected(PhraseFileError{PhraseFileStep::WritePhrases, written.error()});
  return PhraseImportCounts{merged.added, merged.overwritten, imported.malformed};
}

std::expected<std::size_t, PhraseFileError> export_phrases_file(const std::filesystem::path& phrases,
                                                               const std::filesystem::path& chosen, LogSink& log) {
  // The export's own form read back as the list would put every text in the shortcut column.
  std::error_code same_error;
  if (std::filesystem::equivalent(chosen, phrases, same_error)) {
    return std::unexpected(PhraseFileError{PhraseFileStep::WriteChosen, std::string(kExportOverPhrasesList)});
  }
  std::expected<PhraseTable, PhraseFileError> list = read_exported_list(phrases, log);
  if (!list) return std::unexpected(std::move(list.error()));
  const std::string text = phrases_export_text(*list);
  if (auto written = write_file_atomically_or_errno(chosen, as_bytes(text), kExportedFilePermissions); !written) {
    return std::unexpected(PhraseFileError{PhraseFileStep::WriteChosen, os_error_text(written.error())});
  }
  return list->size();
}

}  // namespace tavn
