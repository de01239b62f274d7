// SPDX-License-Identifier: Apache-2.0
#pragma once
// Phrase lists as TSV files the user keeps outside the data folder: reading one for import (an
// older two-column form and the current one), merging it into phrases.tsv, and writing the list
// out. The texts here are the system's; the settings program words the results itself.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_sink.h"
#include "phrase/phrase_entry.h"

namespace tavn {

// The first line of an exported file; its "v2" makes the importer read the lines after it in the
// current form.
inline constexpr std::string_view kPhrasesExportFirstLine = "# TavnType phrases v2\ttext\tshortcut\tpinned\n";

// Why an export onto phrases.tsv itself is refused.
inline constexpr std::string_view kExportOverPhrasesList = "这是短语库文件本身，未覆盖";

// Gives the id of each phrase read from a current-form line.
using PhraseIdSource = std::function<std::string()>;

// What an import file holds: the good lines' phrases by id, sort_order the number of good lines
// before each (a later line of the same id replaces the earlier one and takes its place), and the
// number of data lines that gave no phrase.
struct ImportedPhrases {
  PhraseTable phrases;
  std::size_t malformed = 0;
};

// Reads an import file's text. One leading byte-order mark is passed over, so a file a spreadsheet
// program saved is read by its first line.
ImportedPhrases read_imported_phrases(std::string_view text, const PhraseIdSource& new_id);

struct PhraseMergeCounts {
  std::size_t added = 0;
  std::size_t overwritten = 0;
  friend bool operator==(const PhraseMergeCounts&, const PhraseMergeCounts&) = default;
};

// Merges the imported phrases, in list order, into current: a phrase of the same id, or else of
// the same text and shortcut (the first such in id order), takes the imported text, shortcut and
// pinned flag and keeps its id, place and last use; any other is added after the last one, never
// used. Phrases merged earlier are matched by later ones too.
PhraseMergeCounts merge_imported_phrases(PhraseTable& current, const PhraseTable& imported);

// The export file: the first line, then text (escaped), shortcut and pinned (0 or 1) per phrase in
// list order.
std::string phrases_export_text(const PhraseTable& table);

// The step a file operation failed at, and the system's text of the failure.
enum class PhraseFileStep {
  ReadChosen,    // the file the user chose to import
  ReadPhrases,   // phrases.tsv, for an export
  WritePhrases,  // phrases.tsv, for an import: "写短语库失败：…"
  WriteChosen,   // the file the user chose to export to
};
struct PhraseFileError {
  PhraseFileStep step = PhraseFileStep::ReadChosen;
  std::string text;
  friend bool operator==(const PhraseFileError&, const PhraseFileError&) = default;
};

struct PhraseImportCounts {
  std::size_t added = 0;
  std::size_t overwritten = 0;
  std::size_t malformed = 0;
  friend bool operator==(const PhraseImportCounts&, const PhraseImportCounts&) = default;
};

// Imports the chosen file into phrases.tsv. The chosen file must be there and UTF-8; the merge
// runs on phrases.tsv as it is under its transaction lock, so a phrase another program writes
// meanwhile stays. phrases.tsv is written even when nothing was imported (made when missing); one
// that cannot be read or is not UTF-8 keeps its bytes.
std::expected<PhraseImportCounts, PhraseFileError> import_phrases_file(const std::filesystem::path& phrases,
                                                                      const std::filesystem::path& chosen,
                                                                      const PhraseIdSource& new_id, LogSink& log);

// Writes the list to the chosen file (through a temporary in its folder and a rename, 0644 less
// the umask) and gives the number of phrases. A missing phrases.tsv is an empty list; one that
// cannot be read or is not UTF-8 is an error and nothing is written, so a good earlier export is
// never replaced by an empty one; nor is phrases.tsv itself replaced by an export.
std::expected<std::size_t, PhraseFileError> export_phrases_file(const std::filesystem::path& phrases,
                                                               const std::filesystem::path& chosen, LogSink& log);

}  // namespace tavn
