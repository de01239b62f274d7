// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase list's import and export as the settings window shows them: the file operations of
// the phrase store with their results in the window's texts.
#include <expected>
#include <filesystem>
#include <string>

#include "phrase/phrase_transfer.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_control {

// "Imported {}" with added + overwritten, then " ({} with the same shortcut were replaced)" when
// some were, then "; {} malformed lines were skipped" when some were, joined as they are.
std::string phrases_imported_text(const UiTables& texts, const PhraseImportCounts& counts);

// A file that could not be read: msg.ctl.read_failed with the reason; the chosen file not
// written: msg.ctl.write_failed with it; phrases.tsv not written: the store's own text.
std::string phrase_file_error_text(const UiTables& texts, const PhraseFileError& error);

// Merges the chosen TSV file into phrases.tsv, new phrases under new ids.
std::expected<std::string, std::string> import_phrases_tsv(const std::filesystem::path& phrases,
                                                           const std::filesystem::path& chosen, const UiTables& texts);

// Writes the list to the chosen file: "Exported {} phrases".
std::expected<std::string, std::string> export_phrases_tsv(const std::filesystem::path& phrases,
                                                           const std::filesystem::path& chosen, const UiTables& texts);

}  // namespace tavn::settings_control
